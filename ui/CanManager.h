// CanManager: the settings overlay's controller. Keeps the windows, the settings panel and the
// open-settings button consistent with the wallpaper host's reports, raises zoomCamera when
// the screen lights up or the phone is unlocked, and holds the buttons' operations (windows,
// preview, rating, store and web links, share) that reach the device through DeviceUtility.
// It does not save the rate counter; the scene binds the settings store for that.
// Invariant: every host report closes all windows; ins never points at a destroyed controller.
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"
#include "engine/SceneObject.h"
#include "engine/SingleInstance.h"
#include "platform/Signal.h"
#include "platform/WallpaperHost.h"
#include "settings/AplicationSettings.h"
#include "ui/AppIdentity.h"

#include <string_view>

namespace stardrift {

class DeviceUtility;

class CanManager : public Component {
public:
    // The live controller: set when created, cleared when destroyed. May be null.
    static CanManager* ins;

    const AplicationSettings* S = nullptr; // gives rateCount, and the look a share names

private:
    DeviceUtility* Utility = nullptr; // taken from the context by Init; null: device calls skipped

public:
    ObjectRef settingsPanel;
    ObjectRef openSettingsButton;
    ObjectRef windows; // its direct children are the overlay's windows

private:
    ScreenStatus lastState = ScreenStatus::LockedAndOff;

public:
    VoidChannel* zoomCamera = nullptr; // raised to start the unlock zoom
    AppIdentity identity;              // filled by app/

    // Takes the device utility, closes all windows, shows the open-settings button only inside
    // the settings activity.
    void Init();
    // Hides every direct child of windows; windows itself and deeper objects keep their flags.
    void CloseALLWindows();
    // The utility's answer; false without a utility.
    bool isActivity();
    void OnOpenWindow(SceneObject* element);
    void OnCloseWindow(SceneObject* element);
    void SetOpenSettingsButtonActive(bool active);
    // Asks the host to open the system's wallpaper preview.
    void SetWallpaper();

    // Host reports. Each closes all windows first.
    // Raises zoomCamera for LockedAndOn, and for Unlocked unless the last report was LockedAndOn.
    void OnScreenDisplayStatus(ScreenStatus status);
    // Hides the panel; the open-settings button follows inActivity. Logs "-----ACTIVITY:True".
    void OnEnterActivity(bool inActivity);
    // Hides the panel and the open-settings button, whatever preview says. Logs "-----PREVIEW:".
    void OnServiceIsInPreview(bool preview);
    void OnDarkModeEnable(bool dark);

    // The in-app review when rateCount is a multiple of 3 (0 included), the store page
    // otherwise; then rateCount + 1 (wrapping) is written. Does nothing without rateCount.
    void OnStartReview();
    // The links of identity: each opens nothing where its field is empty (the panel then shows no
    // button for it).
    void OnRateIt();
    void OnAdvEvent(std::string_view packageId);
    void OnGetMore();
    void OnFacebookBotton();
    void OnTwitterBotton();
    void OnBrisvelBotton();
    // Shares "NAME App" with "Hi, see this App from MAKER!" and, on the next line, the look on
    // screen (ShareLook.h), so whoever gets it can set the same.
    void OnShareBotton();

    ScreenStatus LastState() const { return lastState; }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OpenUri(std::string_view uri);
    static void SetActive(const ObjectRef& ref, bool active);

    // Held for the controller's life: it never unsubscribes while alive.
    Connection onScreenStatus_;
    Connection onActivity_;
    Connection onPreview_;
    Connection onDarkMode_;
    SingleInstance<CanManager> instance_{ins};
};

} // namespace stardrift

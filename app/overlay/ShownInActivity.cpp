// ShownInActivity: see ShownInActivity.h.
#include "app/overlay/ShownInActivity.h"

#include "engine/Context.h"
#include "platform/DeviceUtility.h"
#include "platform/WallpaperHost.h"

namespace stardrift {

// Shows or hides target from the host's activity and preview reports, after setting a first state
// from the device utility.
void ShownInActivity::OnCreate() {
    if (WallpaperHost* host = Ctx().Host()) {
        onActivity_ = host->AddActivityHandler([this](bool inActivity) { Show(inActivity); });
        onPreview_ = host->AddPreviewHandler([this](bool inPreview) {
            // Leaving the preview shows nothing by itself; only an activity report does.
            if (inPreview) {
                Show(false);
            }
        });
    }
    DeviceUtility* utility = Ctx().Utility();
    // Without a utility, target starts hidden.
    Show(utility != nullptr && utility->isActivity());
}

void ShownInActivity::OnDestroy() {
    onActivity_.Release();
    onPreview_.Release();
}

void ShownInActivity::Show(bool shown) {
    if (SceneObject* o = target.Get()) {
        o->SetActive(shown);
    }
}

} // namespace stardrift

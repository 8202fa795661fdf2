// UiWorld: a scene on fakes for the settings-interface tests (log, wallpaper host, device
// utility, assembled settings record), and the overlay canvas of the settings controller:
//   canvas (CanManager) - settingsPanel, openSettingsButton,
//                         windows - window0, window1 - nested
#pragma once

#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "settings/SettingsAssets.h"
#include "ui/CanManager.h"

namespace stardrift::testing {

struct UiWorld : FakeServices {
    // Whether the context is given the optional services (the fakes stay in the world either way).
    enum Optional { WithHostAndUtility, WithoutHostOrUtility };

    Context context;
    SettingsAssets assets;
    AplicationSettings S;
    VoidChannel zoomCamera{"zoomCamera"};
    Scene scene;

    explicit UiWorld(Optional optional = WithHostAndUtility) : context(Wired(optional)), scene(context) {
        assets.Assemble(S);
    }

    struct Canvas {
        CanManager* manager = nullptr;
        SceneObject* settingsPanel = nullptr;
        SceneObject* openSettingsButton = nullptr;
        SceneObject* windows = nullptr;
        SceneObject* window0 = nullptr;
        SceneObject* window1 = nullptr;
        SceneObject* nested = nullptr; // a grandchild of windows, inside window1
    };

    // Builds the canvas with every window open; the controller's creation then runs on it.
    Canvas CreateCanvas(AppIdentity identity = {}) {
        Canvas c;
        scene.Instantiate(Template{"canvas", {}, {}, [&](SceneObject& root) {
                                       c.settingsPanel = &root.AddChild("settingsPanel");
                                       c.openSettingsButton = &root.AddChild("openSettingsButton");
                                       c.windows = &root.AddChild("windows");
                                       c.window0 = &c.windows->AddChild("window0");
                                       c.window1 = &c.windows->AddChild("window1");
                                       c.nested = &c.window1->AddChild("nested");
                                       c.manager = &root.AddComponent<CanManager>();
                                       c.manager->S = &S;
                                       c.manager->settingsPanel = ObjectRef(*c.settingsPanel);
                                       c.manager->openSettingsButton = ObjectRef(*c.openSettingsButton);
                                       c.manager->windows = ObjectRef(*c.windows);
                                       c.manager->zoomCamera = &zoomCamera;
                                       c.manager->identity = identity;
                                   }});
        return c;
    }

private:
    Services Wired(Optional optional) {
        Services s = All();
        if (optional == WithoutHostOrUtility) {
            s.host = nullptr;
            s.utility = nullptr;
        }
        return s;
    }
};

} // namespace stardrift::testing

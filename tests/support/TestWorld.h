// TestWorld: a scene assembled on fakes for the settings and scene tests: an assembled settings
// record, the camera rig's kinds, the background material, the app's channels, and the scene
// controller and settings store on objects of their own (controller first, wired as the app
// wires it).
#pragma once

#include "app/AppChannels.h"
#include "app/ControllerWiring.h"
#include "backends/fake/FakeServices.h"
#include "engine/CameraRig.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "scene/AppManager.h"
#include "settings/AppSettings.h"
#include "settings/SettingsAssets.h"

#include <string>

namespace stardrift::testing {

// A template that counts how often it was built and marks each copy with its serial number.
inline Template CountingTemplate(std::string name, int& builds) {
    return Template{
        name, {}, {}, [&builds](SceneObject& root) { root.AddChild("copy" + std::to_string(++builds)); }};
}

struct TestWorld : FakeServices {
    Context context{All()};
    SettingsAssets assets;
    AplicationSettings S;
    Material background{"background", {"_Color1", "_Color2", "_Color3"}};
    AppChannels channels;
    Scene scene{context};
    VirtualCamera* camera = nullptr;
    DollyCart* dolly = nullptr;
    AppManager* manager = nullptr;
    AppSettings* store = nullptr;

    explicit TestWorld(int starTemplates = 3) {
        assets.Assemble(S);
        for (int i = 0; i < starTemplates; ++i) {
            assets.starsDATA.Add(Template{"stars" + std::to_string(i), {}, {}, {}});
        }
        SceneObject& rig = scene.CreateObject("rig");
        dolly = &rig.AddComponent<DollyCart>();
        camera = &rig.AddChild("camera").AddComponent<VirtualCamera>();

        manager = &AddController(scene, {S, context.render, background, channels});
        WireControllerRig(*manager, *camera, *dolly);

        store = &scene.CreateObject("appSettings").AddComponent<AppSettings>();
        store->S = &S;
    }
};

} // namespace stardrift::testing

// The components others reach through their static ins (the scene controller, the settings
// store, the settings canvas's controller, the parallax), over one table: ins names the
// component from "created" until it is destroyed, never a destroyed one, and an instance that
// goes leaves a later one in place. No frame runs with one of them enabled, so none needs its
// settings.
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "scene/AppManager.h"
#include "scene/CameraGyroRot.h"
#include "settings/AppSettings.h"
#include "ui/CanManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace stardrift {
namespace {

struct Kind {
    const char* name;
    std::function<Component&(SceneObject&)> add;
    std::function<const Component*()> ins;
};

template <typename T> Kind KindOf(const char* name) {
    return {name, [](SceneObject& o) -> Component& { return o.AddComponent<T>(); },
            [] { return static_cast<const Component*>(T::ins); }};
}

const Kind kKinds[] = {
    KindOf<AppManager>("AppManager"),
    KindOf<AppSettings>("AppSettings"),
    KindOf<CanManager>("CanManager"),
    KindOf<CameraGyroRot>("CameraGyroRot"),
};

class SingleInstanceTest : public ::testing::Test {
protected:
    FakeServices fakes;
    Context context{fakes.All()};
};

TEST_F(SingleInstanceTest, InsNamesTheComponentFromCreatedUntilDestroyed) {
    for (const Kind& k : kKinds) {
        Scene scene(context);
        SceneObject& object = scene.CreateObject("one");
        const Component& c = k.add(object);
        EXPECT_EQ(k.ins(), &c) << k.name << ": set when created";
        object.SetActive(false);
        EXPECT_EQ(k.ins(), &c) << k.name << ": a hidden one stays reachable";
        object.SetActive(true);
        scene.Destroy(object);
        EXPECT_EQ(k.ins(), nullptr) << k.name << ": cleared as soon as it leaves the scene";
    }
}

TEST_F(SingleInstanceTest, AHiddenComponentDestroyedIsClearedWhenItIsDestroyedAtTheFramesEnd) {
    for (const Kind& k : kKinds) {
        Scene scene(context);
        SceneObject& object = scene.CreateObject("one");
        const Component& c = k.add(object);
        object.SetActive(false);
        scene.Destroy(object); // no "disabled": it already was
        EXPECT_EQ(k.ins(), &c) << k.name;
        scene.Step(0.02f);
        EXPECT_EQ(k.ins(), nullptr) << k.name << ": cleared by \"destroyed\"";
    }
}

TEST_F(SingleInstanceTest, AnInstanceThatGoesLeavesALaterOneInPlace) {
    for (const Kind& k : kKinds) {
        Scene scene(context);
        SceneObject& first = scene.CreateObject("first");
        k.add(first);
        SceneObject& second = scene.CreateObject("second");
        second.SetActive(false); // so that no frame runs it
        const Component& later = k.add(second);
        EXPECT_EQ(k.ins(), &later) << k.name << ": the latest created wins";
        scene.Destroy(first);
        scene.Step(0.02f);
        EXPECT_EQ(k.ins(), &later) << k.name << ": the first one's leaving did not clear it";
    }
}

TEST_F(SingleInstanceTest, ASceneTornDownClearsIt) {
    for (const Kind& k : kKinds) {
        {
            Scene scene(context);
            SceneObject& hidden = scene.CreateObject("hidden");
            hidden.SetActive(false);
            k.add(hidden);
            EXPECT_NE(k.ins(), nullptr) << k.name;
        }
        EXPECT_EQ(k.ins(), nullptr) << k.name;
    }
}

} // namespace
} // namespace stardrift

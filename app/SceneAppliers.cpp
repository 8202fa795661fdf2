// SceneAppliers: see SceneAppliers.h. One table from a row's storage key to its handler.
#include "app/SceneAppliers.h"

#include "scene/AppManager.h"
#include "scene/CameraGyroRot.h"

#include <iterator>
#include <variant>

namespace stardrift {

namespace {

using R = AplicationSettings;
using Handler = void (*)(const SceneTargets&, const SettingValue&);

std::int32_t Int(const SettingValue& v) {
    // Throws std::bad_variant_access when the value holds another kind, so a handler in the table
    // must match the kind of its row.
    return std::get<std::int32_t>(v);
}

// The key is a pointer to a member, so a row is matched by which member it names, not by text. The
// handler is a plain function pointer, which the table's lambdas can become because they capture
// nothing.
struct Applier {
    std::string AplicationSettings::*key;
    Handler apply;
};

// The random clock is touched only by the two rows that are its own: a change elsewhere keeps
// the interval it is counting.
constexpr Applier kAppliers[] = {
    {&R::Fps, [](const SceneTargets& t, const SettingValue& v) { t.controller.SetFPS(Int(v)); }},
    {&R::GraphicQuality,
     [](const SceneTargets& t, const SettingValue& v) { t.controller.SetQuality(Int(v)); }},
    {&R::GyroscopeSpeed,
     [](const SceneTargets& t, const SettingValue& v) { t.parallax.SetSpeedGyro(Int(v)); }},
    {&R::RandomTimer, [](const SceneTargets& t, const SettingValue& v) { t.controller.InitRandom(Int(v)); }},
    {&R::RandomStarsType,
     [](const SceneTargets& t, const SettingValue& v) { t.controller.OnRandomStarsType(std::get<bool>(v)); }},
    {&R::BackgroundColor, [](const SceneTargets& t,
                             const SettingValue& v) { t.controller.SetBackgroundColor(std::get<Color>(v)); }},
    {&R::StarsType, [](const SceneTargets& t, const SettingValue& v) { t.controller.SetStars(Int(v)); }},
    {&R::SpeedCamera,
     [](const SceneTargets& t, const SettingValue& v) { t.controller.SetSpeedCamera(Int(v)); }},
};

// Runs at compile time and checks one direction: a key here that is missing from SettingsTable()
// breaks the build. A settings row without a handler passes, because such rows are allowed.
consteval bool EveryApplierHasARow() {
    for (const Applier& a : kAppliers) {
        bool found = false;
        for (const SettingDescriptor& s : SettingsTable()) {
            found = found || s.key == a.key;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
static_assert(EveryApplierHasARow(), "a scene applier names a key no settings row has");

} // namespace

void ApplyToScene(const SceneTargets& targets, const SettingDescriptor& setting, const SettingValue& value) {
    // The first match wins and ends the search, so a second entry for the same key would never
    // run. With no match the loop runs out and nothing is applied.
    for (const Applier& a : kAppliers) {
        if (a.key == setting.key) {
            a.apply(targets, value);
            return;
        }
    }
}

} // namespace stardrift

// SkyTurn: see SkyTurn.h.
#include "scene/sky/SkyTurn.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "scene/AppManager.h"
#include "scene/sky/SkySphere.h"

#include <numbers>

namespace stardrift {
namespace {

// Each turn follows one path: wall-clock ticks go through the time-lapse clock to a sidereal
// angle, which with the latitude gives the object's rotation.
constexpr double kDegToRadD = std::numbers::pi / 180.0;

} // namespace

void SkyTurn::OnCreate() {
    const std::int64_t now = Ctx().GetClock().NowUtcTicks();
    clock_ = SkyClock(now);
    clock_.SetFactor(timeLapse, now);
    Turn();
}

void SkyTurn::OnFrame() {
    Turn();
}

void SkyTurn::Turn() {
    double latitude = latitudeDeg, longitude = longitudeDeg;
    if (const AppManager* controller = AppManager::ins; controller != nullptr && controller->S != nullptr) {
        const AplicationSettings& s = *controller->S;
        // The place comes from the settings only when both variables exist, so a latitude from one
        // source never meets a longitude from the other. A value of 5230 becomes 52.3 degrees.
        if (s.latitude != nullptr && s.longitude != nullptr) {
            latitude = s.latitude->Value() / 100.0;
            longitude = s.longitude->Value() / 100.0;
        }
    }
    const std::int64_t now = Ctx().GetClock().NowUtcTicks();
    // The float widens to double exactly, so an unchanged rate leaves the clock's anchor alone.
    if (clock_.Factor() != static_cast<double>(timeLapse)) {
        clock_.SetFactor(timeLapse, now);
    }
    shownTicks_ = clock_.SkyTicksAt(now);
    const double lst = LocalMeanSiderealDegrees(JulianDayOfTicks(shownTicks_), longitude) * kDegToRadD;
    Object().GetTransform().localRotation = HorizonTurn(lst, latitude * kDegToRadD);
}

} // namespace stardrift

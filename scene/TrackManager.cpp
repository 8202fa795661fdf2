// TrackManager: see TrackManager.h.
#include "scene/TrackManager.h"

#include "platform/Context.h"
#include "platform/Log.h"

#include <charconv>
#include <string>

namespace stardrift {

namespace {

template <typename T> void Append(std::string& out, T value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc{} ? end : buffer);
}

} // namespace

void TrackManager::OnFirstFrame() {
    // Left at 0, startTime would make the elapsed time the whole clock value, and the first change
    // would come at once.
    startTime = Ctx().GetClock().NowUtcTicks();
}

void TrackManager::OnAfterFrame() {
    if (tracks.empty()) {
        return;
    }
    const std::int64_t now = Ctx().GetClock().NowUtcTicks();
    deltaTime = now - startTime;
    if (deltaTime < 0) {
        startTime = now; // the clock went back: waiting for it to catch up could take years
        return;
    }
    // With maxTime at 60, 59.9 s still waits and exactly 60 s goes on; zero or less changes the
    // path every frame.
    if (static_cast<double>(deltaTime) / static_cast<double>(kTicksPerSecond) <
        static_cast<double>(maxTime)) {
        return;
    }
    startTime = now;
    Random& random = Ctx().GetRandom();
    const std::int32_t i = random.Range(0, static_cast<std::int32_t>(tracks.size()));
    const float position = random.Range(0.0f, 1.0f);
    if (dollyCart) {
        // An index outside the list keeps the cart on its old path, though its position still
        // changes and the index is still logged.
        if (i >= 0 && static_cast<std::size_t>(i) < tracks.size()) {
            dollyCart->path = tracks[static_cast<std::size_t>(i)];
        }
        dollyCart->position = position;
    }
    std::string line = "Path:";
    Append(line, i);
    line += " pos:";
    Append(line, position);
    Ctx().GetLog().Write(line);
}

} // namespace stardrift

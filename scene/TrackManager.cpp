// TrackManager: see TrackManager.h.
#include "scene/TrackManager.h"

#include "engine/Context.h"
#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace stardrift {

namespace {

// A line of a few dozen characters, built where it lives: a change happens on a frame like any
// other, every minute, and the frame allocates nothing.
class LineBuffer {
public:
    void Append(std::string_view text) {
        const std::size_t n = std::min(text.size(), sizeof buffer_ - size_);
        text.copy(buffer_ + size_, n);
        size_ += n;
    }
    template <typename T> void AppendNumber(T value) {
        const auto [end, ec] = std::to_chars(buffer_ + size_, buffer_ + sizeof buffer_, value);
        size_ = ec == std::errc{} ? static_cast<std::size_t>(end - buffer_) : size_;
    }
    std::string_view View() const { return {buffer_, size_}; }

private:
    char buffer_[64];
    std::size_t size_ = 0;
};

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
    if (static_cast<double>(deltaTime) / static_cast<double>(kTicksPerSecond) <
        static_cast<double>(maxTime)) {
        return;
    }
    startTime = now;
    Random& random = Ctx().GetRandom();
    const std::int32_t i = random.Range(0, static_cast<std::int32_t>(tracks.size()));
    const float position = random.Range(0.0f, 1.0f);
    if (dollyCart) {
        if (i >= 0 && static_cast<std::size_t>(i) < tracks.size()) {
            dollyCart->path = tracks[static_cast<std::size_t>(i)];
        }
        dollyCart->position = position;
    }
    LineBuffer line;
    line.Append("Path:");
    line.AppendNumber(i);
    line.Append(" pos:");
    line.AppendNumber(position);
    Ctx().GetLog().Write(line.View());
}

} // namespace stardrift

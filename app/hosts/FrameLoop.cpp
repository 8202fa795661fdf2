// FrameLoop: see FrameLoop.h. Only the turn's order and the deadline grid live here; the waiting
// belongs to each host.
#include "app/hosts/FrameLoop.h"

#include "app/App.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

FrameLoop::FrameLoop(App& app, MonotonicClock& clock, FrameSink* sink, const Visibility& visibility,
                     std::optional<double> fixedRate)
    : app_(app), clock_(clock), sink_(sink), visibility_(visibility), fixedRate_(fixedRate) {}

double FrameLoop::Period() const {
    const double own = fixedRate_ && *fixedRate_ > 0.0 ? 1.0 / *fixedRate_
                                                       : 1.0 / std::max(1, app_.Ctx().render.targetFrameRate);
    return cap_ && *cap_ > 0.0 ? std::max(own, 1.0 / *cap_) : own;
}

FrameWait FrameLoop::Turn() {
    const double now = clock_.NowSeconds();
    if (!visibility_.CanBeSeen()) {
        hidden_ = true;
        return FrameWait::ForEvent();
    }
    // A frame lasts the period in force as it begins; a rate its own step sets times the next.
    const double period = Period();
    if (!started_ || hidden_) {
        // Due at once. Nothing was shown to keep in step with, so the grid starts again here.
        anchor_ = now;
        index_ = 0;
        gridPeriod_ = period;
        hidden_ = false;
    } else if (now < Deadline()) {
        return FrameWait::Until(Deadline()); // woken early by an event
    }
    RunFrame(now, period);
    ScheduleAfter(now, period);
    return FrameWait::Until(Deadline());
}

void FrameLoop::RunFrame(double now, double period) {
    const double step = started_ ? std::min(now - lastStep_, kMaxStepSeconds) : period;
    started_ = true;
    lastStep_ = now;
    app_.Step(static_cast<float>(step));
    ++stepped_;
    if (sink_) {
        const ScreenSize size = sink_->SurfaceSize();
        sink_->Draw(app_.BuildRenderView(size.width, size.height));
        sink_->Present();
        ++drawn_;
    }
}

void FrameLoop::ScheduleAfter(double now, double period) {
    if (period != gridPeriod_) {
        // A new rate: its grid starts at the deadline of the frame just run.
        anchor_ = Deadline();
        index_ = 0;
        gridPeriod_ = period;
    }
    ++index_;
    if (Deadline() <= now) {
        // A stall: the frames it missed are dropped, the next is the first grid point after now.
        index_ += static_cast<std::int64_t>(std::floor((now - Deadline()) / gridPeriod_)) + 1;
        if (Deadline() <= now) {
            ++index_; // the division rounded down onto now
        }
    }
}

} // namespace stardrift

// FrameLoop: the one frame loop every host drives the app with (headless, settings window,
// desktop wallpaper): step the scene, build the render view, draw, present, and say when the
// next frame is due. It owns no waiting: each turn returns what the host waits for, and the host
// waits in its own way (simulated time, SDL_WaitEventTimeout, poll() on a timerfd).
// Portable: no OS, GL or window header. Invariant: a turn allocates nothing after the first frame.
//
// | who   | per turn, in this order                                                           |
// |-------|-----------------------------------------------------------------------------------|
// | host  | handles what woke it first: input, host reports, script commands; sets or clears  |
// |       | its rate cap (SetRateCap: the battery rule) when its reason changed               |
// | host  | calls Turn()                                                                      |
// | loop  | reads the clock, asks the visibility; nothing can be seen: returns "wait for an   |
// |       | event", and steps and draws nothing                                               |
// | loop  | seen, but the frame is not due yet (an early wake-up): returns the same deadline  |
// | loop  | the frame is due (the first frame, and the first after a hidden period, at once): |
// |       | App::Step(time since the last step, at most kMaxStepSeconds; one period on the    |
// |       | first frame); with a sink, BuildRenderView at its size, Draw, Present             |
// | loop  | returns the next deadline: this one plus the period in force as this frame began, |
// |       | or, when that has passed too, the first point of the grid after now (missed       |
// |       | frames are skipped, never queued)                                                 |
// | host  | waits until the deadline (absolute monotonic seconds) or for an event; repeats    |
//
// The period in force is the scene's (or the fixed rate's), lengthened to 1/cap while the host
// caps the rate: max(scene's period, 1/cap). A cap never touches the scene's own rate setting, and
// a cap above the scene's rate changes nothing.
// Deadlines are absolute, so a late wake-up does not push later frames back. The wall-clock
// timers (WallClock) see the real time that passed while hidden on the first frame afterwards;
// the step is capped so a long pause cannot make the tweens jump.
#pragma once

#include "engine/Context.h"
#include "engine/RenderView.h"
#include "platform/MonotonicClock.h"

#include <cstdint>
#include <optional>

namespace stardrift {

class App;

// Can anything of the wallpaper be seen now? Asked at the start of every turn.
class Visibility {
public:
    virtual ~Visibility() = default;
    virtual bool CanBeSeen() const = 0;
};

// Where the frames go: the host's surface.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // The surface's size in pixels, read every frame (a window may have been resized).
    virtual ScreenSize SurfaceSize() const = 0;
    // Draws view, which stays valid until the next frame is built.
    virtual void Draw(const RenderView& view) = 0;
    // Shows what Draw drew: a buffer swap; nothing for an offscreen target.
    virtual void Present() = 0;
};

// What the host waits for after a turn before it calls Turn again.
struct FrameWait {
    enum class Kind {
        Deadline, // until deadline, or an event before it
        Event,    // for an event, however long: nothing can be seen
    };
    Kind kind = Kind::Deadline;
    double deadline = 0.0; // absolute monotonic seconds; only for Kind::Deadline

    static FrameWait Until(double deadline) { return {Kind::Deadline, deadline}; }
    static FrameWait ForEvent() { return {Kind::Event, 0.0}; }
};

class FrameLoop {
public:
    static constexpr double kMaxStepSeconds = 1.0 / 3.0;

    // Each must outlive the loop. sink null: nothing is drawn (--no-render), the scene still
    // runs. fixedRate: frames per second instead of the scene's Ctx().render.targetFrameRate.
    FrameLoop(App& app, MonotonicClock& clock, FrameSink* sink, const Visibility& visibility,
              std::optional<double> fixedRate = std::nullopt);

    // One turn of the table above; returns what to wait for next.
    FrameWait Turn();

    // The most frames per second the host lets the loop draw, from the next frame on; nullopt
    // (or 0 or less) lifts the cap. The scene's rate and its setting are left as they are.
    void SetRateCap(std::optional<double> framesPerSecond) { cap_ = framesPerSecond; }
    std::optional<double> RateCap() const { return cap_; }

    // The frame period in force now, in seconds: the scene's, lengthened to the cap's.
    double Period() const;
    // Frames the scene was stepped, and frames handed to the sink (0 without one).
    std::int64_t Stepped() const { return stepped_; }
    std::int64_t Drawn() const { return drawn_; }

private:
    double Deadline() const { return anchor_ + static_cast<double>(index_) * gridPeriod_; }
    void ScheduleAfter(double now, double period);
    void RunFrame(double now, double period);

    App& app_;
    MonotonicClock& clock_;
    FrameSink* sink_;
    const Visibility& visibility_;
    std::optional<double> fixedRate_;
    std::optional<double> cap_;
    // The deadline grid: anchor_ + index_ * gridPeriod_. Kept as a product rather than a running
    // sum so rounding does not drift the grid over a long run.
    double anchor_ = 0.0;
    std::int64_t index_ = 0;
    double gridPeriod_ = 0.0;
    double lastStep_ = 0.0;
    bool started_ = false;
    bool hidden_ = false;
    std::int64_t stepped_ = 0;
    std::int64_t drawn_ = 0;
};

} // namespace stardrift

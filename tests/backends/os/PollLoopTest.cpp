// The desktop hosts' wait: ready fds run their own callbacks and no other, the frame timer wakes
// at its deadline and never once disarmed, and SIGTERM or SIGINT sent to the process ends a wait
// instead of the process.
#include "backends/os/PollLoop.h"
#include "backends/os/OsServices.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

namespace stardrift {
namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        close(read);
        close(write);
    }
    void Put() const { ASSERT_EQ(::write(write, "x", 1), 1); }
    void Take() const {
        char c;
        ASSERT_EQ(::read(read, &c, 1), 1);
    }
};

struct EventFd {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~EventFd() { close(fd); }
    void Signal() const {
        const std::uint64_t one = 1;
        ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
    void Take() const {
        std::uint64_t n = 0;
        ASSERT_EQ(read(fd, &n, sizeof n), static_cast<ssize_t>(sizeof n));
    }
};

std::unique_ptr<PollLoop> MakeLoop() {
    auto loop = PollLoop::Create();
    EXPECT_TRUE(loop) << (loop ? "" : loop.Error());
    return loop ? std::move(*loop) : nullptr;
}

TEST(PollLoop, RunsTheCallbacksOfTheReadyFdsOnly) {
    auto loop = MakeLoop();
    ASSERT_TRUE(loop);
    std::array<Pipe, 3> pipes;
    struct Case {
        std::vector<int> ready;
        std::array<int, 3> runs;
    };
    const Case cases[] = {
        {{1}, {0, 1, 0}},
        {{0, 2}, {1, 0, 1}},
        {{0, 1, 2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::array<int, 3> runs{};
        for (int i = 0; i < 3; ++i) {
            loop->Watch(pipes[i].read, [&, i] {
                ++runs[i];
                pipes[i].Take();
            });
        }
        for (int i : c.ready) {
            pipes[i].Put();
        }
        EXPECT_EQ(loop->Wait(std::nullopt), PollLoop::Woke::Event);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(PollLoop, AnEventFdWakesTheWaitAndACallbackMayUnwatchAnother) {
    auto loop = MakeLoop();
    ASSERT_TRUE(loop);
    EventFd first, second;
    int firstRuns = 0, secondRuns = 0;
    loop->Watch(first.fd, [&] {
        ++firstRuns;
        first.Take();
        loop->Unwatch(second.fd);
    });
    loop->Watch(second.fd, [&] { ++secondRuns; });
    first.Signal();
    second.Signal();
    EXPECT_EQ(loop->Wait(std::nullopt), PollLoop::Woke::Event);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0) << "an fd unwatched during the dispatch still ran its callback";
    first.Signal(); // second stays readable but is no longer watched
    EXPECT_EQ(loop->Wait(std::nullopt), PollLoop::Woke::Event);
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(secondRuns, 0);
}

TEST(PollLoop, TheTimerWakesAtItsDeadlineNotBefore) {
    auto loop = MakeLoop();
    ASSERT_TRUE(loop);
    SystemMonotonicClock clock;
    const double deadline = clock.NowSeconds() + 0.03;
    EXPECT_EQ(loop->Wait(deadline), PollLoop::Woke::Deadline);
    EXPECT_GE(clock.NowSeconds(), deadline);
    EXPECT_FALSE(loop->TimerArmed());
    // A deadline already past wakes at once rather than never.
    EXPECT_EQ(loop->Wait(clock.NowSeconds() - 1.0), PollLoop::Woke::Deadline);
    EXPECT_EQ(loop->Wait(0.0), PollLoop::Woke::Deadline);
}

TEST(PollLoop, AnEventBeforeTheDeadlineKeepsTheTimerAndWaitingForEventsDisarmsIt) {
    auto loop = MakeLoop();
    ASSERT_TRUE(loop);
    SystemMonotonicClock clock;
    EventFd wake;
    int wakes = 0;
    loop->Watch(wake.fd, [&] {
        ++wakes;
        wake.Take();
    });
    const double deadline = clock.NowSeconds() + 0.05;
    wake.Signal();
    ASSERT_EQ(loop->Wait(deadline), PollLoop::Woke::Event);
    EXPECT_TRUE(loop->TimerArmed());
    // Waiting for an event from here on: the old deadline passes before anything is written, so
    // a timer left armed would end this wait with Deadline.
    std::thread writer([&] {
        while (clock.NowSeconds() < deadline + 0.05) {
            std::this_thread::yield();
        }
        wake.Signal();
    });
    EXPECT_EQ(loop->Wait(std::nullopt), PollLoop::Woke::Event);
    writer.join();
    EXPECT_FALSE(loop->TimerArmed());
    EXPECT_EQ(wakes, 2);
}

TEST(PollLoop, AStopSignalSentToTheProcessEndsTheWait) {
    for (int signal : {SIGTERM, SIGINT}) {
        auto loop = MakeLoop();
        ASSERT_TRUE(loop);
        EventFd idle; // watched, never written
        loop->Watch(idle.fd, [] {});
        ASSERT_EQ(kill(getpid(), signal), 0);
        EXPECT_EQ(loop->Wait(std::nullopt), PollLoop::Woke::Stop);
        EXPECT_EQ(loop->StopSignal(), signal);
    }
    // Both loops are gone and the mask is back: the process is still here, nothing pending.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGTERM));
    EXPECT_FALSE(sigismember(&pending, SIGINT));
}

} // namespace
} // namespace stardrift

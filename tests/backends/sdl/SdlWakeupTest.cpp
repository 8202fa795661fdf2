// The window's wakeup for a readable descriptor: a write to the descriptor brings one event of
// the wakeup's type into SDL's queue, which the window translates as Readable; after the host has
// read and rearmed, the next write brings the next; other user events stay nothing; and the
// wakeup stops cleanly while its thread waits. SDL's event queue only: no display is needed.
#include "backends/sdl/SdlWakeup.h"

#include "backends/sdl/SdlEvents.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace stardrift {
namespace {

class SdlWakeupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(::pipe(pipe_), 0);
    }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        SDL_Quit();
    }
    void Arrive() { ASSERT_EQ(::write(pipe_[1], "x", 1), 1); }
    void ReadAll() {
        char c = 0;
        ASSERT_EQ(::read(pipe_[0], &c, 1), 1);
    }
    // Blocks until SDL's queue holds an event; its type.
    Uint32 NextEventType() {
        SDL_Event e{};
        EXPECT_EQ(SDL_WaitEvent(&e), 1) << SDL_GetError();
        return e.type;
    }

    int pipe_[2] = {-1, -1};
};

TEST_F(SdlWakeupTest, EachArrivalAfterARearmBringsOneReadableEvent) {
    Result<std::unique_ptr<SdlWakeup>> wakeup = SdlWakeup::Start(pipe_[0]);
    ASSERT_TRUE(wakeup) << wakeup.Error();
    SdlEventTranslator translator;
    for (int arrival = 0; arrival < 3; ++arrival) {
        SCOPED_TRACE(arrival);
        Arrive();
        SDL_Event e{};
        ASSERT_EQ(SDL_WaitEvent(&e), 1);
        ASSERT_EQ(e.type, SdlReadableEventType());
        const std::optional<WindowEvent> translated = translator.Translate(e, {100, 100}, {100, 100});
        ASSERT_TRUE(translated);
        EXPECT_EQ(translated->kind, WindowEvent::Kind::Readable);
        ReadAll();
        SDL_Event queued[8];
        EXPECT_EQ(SDL_PeepEvents(queued, 8, SDL_PEEKEVENT, SdlReadableEventType(), SdlReadableEventType()), 0)
            << "until the rearm the thread does not look again";
        (*wakeup)->Rearm();
    }
}

TEST_F(SdlWakeupTest, AnotherUserEventMeansNothingToTheWindow) {
    SDL_Event other{};
    other.type = SDL_RegisterEvents(1);
    ASSERT_NE(other.type, SdlReadableEventType());
    SdlEventTranslator translator;
    EXPECT_FALSE(translator.Translate(other, {100, 100}, {100, 100}));
}

TEST_F(SdlWakeupTest, StopsWhileItsThreadWaitsForTheDescriptorOrForTheRearm) {
    {
        Result<std::unique_ptr<SdlWakeup>> waiting = SdlWakeup::Start(pipe_[0]);
        ASSERT_TRUE(waiting);
    } // nothing arrived: the thread was in poll()
    Result<std::unique_ptr<SdlWakeup>> woken = SdlWakeup::Start(pipe_[0]);
    ASSERT_TRUE(woken);
    Arrive();
    EXPECT_EQ(NextEventType(), SdlReadableEventType());
    woken = Failure("stopped"); // the thread waits for a rearm that never comes
    ReadAll();
}

} // namespace
} // namespace stardrift

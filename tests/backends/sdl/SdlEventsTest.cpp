// SDL's events as the settings window's: positions in drawable pixels on a scaled display, the
// touch screen's copies of mouse events (and the mouse's of touches) dropped, fingers given small
// ids that are freed when lifted, the keys the window knows (held keys acting once), and the
// window's own state. Built from SDL_Event values alone: no display is needed.
#include "backends/sdl/SdlEvents.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

// SDL gives mouse positions in these window units. The ratio to kDrawable is what the translator
// must apply, so a mouse at 10, 20 is expected at 20, 40.
constexpr ScreenSize kWindow{300, 600};
constexpr ScreenSize kDrawable{600, 1200}; // a display scaled by two

// One builder serves both press and release, since SDL uses the button member for either type.
// Passing SDL_TOUCH_MOUSEID as which turns the event into a touch screen's copy.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in window units. The
// default touch id only has to differ from SDL_MOUSE_TOUCHID, which marks a copy made from the
// mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sends further key-downs with a nonzero repeat while a key is held, so repeat = 1 stands for
// a held key.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowChange(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Both wheel fields are filled as SDL fills them: the cast drops the fraction, so 1.5 gives y = 1
// and preciseY = 1.5. A translator that read only y would miss the half notch the wheel test
// expects.
SDL_Event MouseWheel(float y, int x, int atY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    e.wheel.mouseX = x;
    e.wheel.mouseY = atY;
    return e;
}

// The translator remembers the held mouse button and the fingers that are down, so the order of
// events within a test matters. GoogleTest builds a new fixture for each test, so nothing carries
// over between them.
class SdlEventsTest : public ::testing::Test {
protected:
    std::optional<WindowEvent> Translate(const SDL_Event& e) {
        return translator.Translate(e, kWindow, kDrawable);
    }
    SdlEventTranslator translator;
};

TEST_F(SdlEventsTest, MouseBecomesPointerZeroInDrawablePixelsWithPressedMoves) {
    // No button is down yet, so this move must come out unpressed. The relative motion is scaled
    // like the position: 3, -4 becomes 6, -8.
    const auto hover = Translate(MouseMotion(10, 20, 3, -4));
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->kind, WindowEvent::Kind::PointerMove);
    EXPECT_FALSE(hover->pressed);
    EXPECT_TRUE(hover->mouse);
    EXPECT_EQ(hover->x, 20.0f);
    EXPECT_EQ(hover->y, 40.0f);
    EXPECT_EQ(hover->dx, 6.0f);
    EXPECT_EQ(hover->dy, -8.0f);

    // From this press until the release below, moves must report pressed. The lines that follow
    // depend on that state, so they cannot be reordered freely.
    const auto down = Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, WindowEvent::Kind::PointerDown);
    EXPECT_EQ(down->pointer, 0);
    EXPECT_EQ(down->x, 200.0f);
    EXPECT_EQ(down->y, 400.0f);
    EXPECT_TRUE(Translate(MouseMotion(110, 200, 10, 0))->pressed);
    EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1))) << "a second down while held";
    EXPECT_EQ(Translate(MouseButton(SDL_MOUSEBUTTONUP, 110, 200))->kind, WindowEvent::Kind::PointerUp);
    EXPECT_FALSE(Translate(MouseMotion(0, 0, 1, 1))->pressed);
    // The release above already ended the press, so this one has nothing to match and must not
    // produce a second PointerUp.
    EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONUP, 1, 1))) << "an up for a press that began outside";
    // The left button is up at this point, so it is the button itself that is refused here and not
    // a second press.
    EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT)));
}

TEST_F(SdlEventsTest, TheWheelCountsNotchesTowardsTheUserAtTheMouseInDrawablePixels) {
    struct Case {
        SDL_Event event;
        float notches;
        const char* what;
    };
    // SDL reports a roll towards the user as negative y, so the sign is turned: -2 gives 2
    // notches. A flipped wheel has its sign reversed once more, so its -1 stays -1.
    const Case cases[] = {
        {MouseWheel(-2.0f, 10, 20), 2.0f, "rolled towards the user"},
        {MouseWheel(1.5f, 10, 20), -1.5f, "away, a fraction from a smooth wheel"},
        {MouseWheel(-1.0f, 10, 20, SDL_MOUSEWHEEL_FLIPPED), -1.0f, "a flipped wheel reports the other way"},
    };
    for (const Case& c : cases) {
        const auto e = Translate(c.event);
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->kind, WindowEvent::Kind::Wheel) << c.what;
        EXPECT_EQ(e->dy, c.notches) << c.what;
        EXPECT_EQ(e->x, 20.0f) << c.what;
        EXPECT_EQ(e->y, 40.0f) << c.what;
    }
    // The vertical amount is zero, so there are no notches to report and no event comes out,
    // rather than a Wheel event with dy 0.
    EXPECT_FALSE(Translate(MouseWheel(0.0f, 10, 20))) << "a sideways turn alone";
    EXPECT_FALSE(Translate(MouseWheel(1.0f, 10, 20, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID)))
        << "the touch screen's copy";
}

TEST_F(SdlEventsTest, DropsEachDevicesCopiesOfTheOthersEvents) {
    // Passing a copy on as well would make one touch act as two pointers, the finger's own and the
    // mouse's pointer 0.
    EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(Translate(MouseMotion(1, 1, 1, 1, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(Translate(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
}

TEST_F(SdlEventsTest, FingersGetSmallIdsWhileDownAndTheirIdsAreFreedWhenLifted) {
    // SDL's finger ids are arbitrary 64-bit numbers, negative ones included, and are mapped to ids
    // counted from 1, as 0 belongs to the mouse. The position scales by the drawable size: 0.25 *
    // 600 = 150 and 0.5 * 1200 = 600.
    const auto a = Translate(FingerEvent(SDL_FINGERDOWN, 1000, 0.25f, 0.5f));
    const auto b = Translate(FingerEvent(SDL_FINGERDOWN, -5, 0.5f, 0.5f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pointer, 1);
    EXPECT_EQ(b->pointer, 2);
    EXPECT_EQ(a->x, 150.0f);
    EXPECT_EQ(a->y, 600.0f);
    EXPECT_FALSE(a->mouse);
    EXPECT_EQ(Translate(FingerEvent(SDL_FINGERMOTION, 1000, 0.3f, 0.5f))->pointer, 1);
    // The lift must still carry the finger's id, so the id can be freed only after the event has
    // been filled in.
    const auto up = Translate(FingerEvent(SDL_FINGERUP, 1000, 0.3f, 0.5f));
    EXPECT_EQ(up->kind, WindowEvent::Kind::PointerUp);
    EXPECT_EQ(up->pointer, 1);
    EXPECT_FALSE(Translate(FingerEvent(SDL_FINGERMOTION, 1000, 0.3f, 0.5f))) << "lifted: unknown now";
    // Id 2 is still held by finger -5, so the new finger must get the freed 1 and not the next
    // number up.
    EXPECT_EQ(Translate(FingerEvent(SDL_FINGERDOWN, 42, 0.1f, 0.1f))->pointer, 1) << "the freed id again";

    // Fingers 42 and -5 are still down and hold two ids, so kMaxFingers - 2 more take up the rest.
    // Finger 999 then finds none free and is ignored.
    for (SDL_FingerID id = 100; id < 100 + SdlEventTranslator::kMaxFingers - 2; ++id) {
        ASSERT_TRUE(Translate(FingerEvent(SDL_FINGERDOWN, id, 0.1f, 0.1f)));
    }
    EXPECT_FALSE(Translate(FingerEvent(SDL_FINGERDOWN, 999, 0.1f, 0.1f))) << "more fingers than ids";
}

TEST_F(SdlEventsTest, KnowsItsKeysAndActsOnceForAHeldKey) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        std::optional<WindowKey> expected;
    };
    // Shake needs Ctrl and Shift together, and the left and right keys may be mixed, as the first
    // S row does. The next two rows show that either modifier alone is not enough.
    for (const Case& c : {
             Case{SDLK_LEFT, KMOD_NONE, WindowKey::Left},
             Case{SDLK_RIGHT, KMOD_NONE, WindowKey::Right},
             Case{SDLK_ESCAPE, KMOD_NONE, WindowKey::Back},
             Case{SDLK_F11, KMOD_NONE, WindowKey::Fullscreen},
             Case{SDLK_s, KMOD_LCTRL | KMOD_RSHIFT, WindowKey::Shake},
             Case{SDLK_s, KMOD_LCTRL, std::nullopt},
             Case{SDLK_s, KMOD_LSHIFT, std::nullopt},
             Case{SDLK_a, KMOD_NONE, std::nullopt},
         }) {
        SCOPED_TRACE(c.key);
        const auto e = Translate(KeyDown(c.key, c.mod));
        // The presence of a value is compared first and ends the test on a mismatch, so neither
        // optional is read below while empty.
        ASSERT_EQ(e.has_value(), c.expected.has_value());
        if (e) {
            EXPECT_EQ(e->kind, WindowEvent::Kind::Key);
            EXPECT_EQ(e->key, *c.expected);
        }
        // Without this a held F11 would deliver Fullscreen again with each repeat SDL sends.
        EXPECT_FALSE(Translate(KeyDown(c.key, c.mod, 1))) << "a repeat";
    }
}

TEST_F(SdlEventsTest, WindowStateChanges) {
    using K = WindowEvent::Kind;
    struct Case {
        Uint8 what;
        std::optional<K> expected;
    };
    // Several SDL changes fold into one kind: hidden counts as minimised, and shown as restored.
    // The window therefore has a single pair of states to follow.
    for (const Case& c : {
             Case{SDL_WINDOWEVENT_MINIMIZED, K::Minimised},
             Case{SDL_WINDOWEVENT_HIDDEN, K::Minimised},
             Case{SDL_WINDOWEVENT_RESTORED, K::Restored},
             Case{SDL_WINDOWEVENT_SHOWN, K::Restored},
             Case{SDL_WINDOWEVENT_SIZE_CHANGED, K::Resized},
             Case{SDL_WINDOWEVENT_LEAVE, K::PointerLeft},
             Case{SDL_WINDOWEVENT_CLOSE, K::Close},
             Case{SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt}, // focus alone changes nothing
             Case{SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},
         }) {
        // The cast makes the trace print a number; a Uint8 would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.what));
        const auto e = Translate(WindowChange(c.what));
        ASSERT_EQ(e.has_value(), c.expected.has_value());
        if (e) {
            EXPECT_EQ(e->kind, *c.expected);
        }
    }
    // SDL_QUIT is an event type of its own and not a window event, yet it must reach the window as
    // the same Close.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Translate(quit)->kind, K::Close);
}

} // namespace
} // namespace stardrift

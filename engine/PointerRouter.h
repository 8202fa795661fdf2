// PointerRouter: pointer input on the UI model. Turns each pointer's down, move and up into what
// the widget under it does (click, toggle, drag a slider, open a drop-down's list and choose),
// by hit-testing the shown elements' screen rectangles (UiLayout.h) front to back; a press on
// nothing goes to the touch facility as a finger. Every host (window, headless script) feeds the
// same router, so a user's edit and a script's tap take one road: the widgets' notifying setters.
// Owns the open drop-down list (which one, its scroll); draws nothing. Allocates nothing.
#pragma once

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "engine/TouchInput.h"
#include "engine/UiLayout.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

namespace stardrift {

// The open drop-down's list as a drawer shows it, in screen pixels (origin top left, y down).
// Read-only: a copy made by PointerRouter::OpenList, valid for the frame it was read in.
// The options lie one under the other from the top of the list, each optionHeight tall, moved up
// by scroll; only what falls inside area is shown (the drawer clips to it). The list is in front
// of the whole overlay: it takes presses before any element, so it is drawn after all of them.
struct DropdownListView {
    const SceneObject* dropdown = nullptr; // the open drop-down; null: no list is open
    // The list on the screen, as wide as the drop-down: below it when the options fit there,
    // above it when they fit there. Inside a UiListArea (the nearest above the drop-down, cut
    // to the screen), where neither fits the list takes the room on the roomier side, up to the
    // area's edge, and scrolls; on a box with less than an option's room either side, the area's
    // whole height. Without one, the screen is the room and the list is moved up from below until
    // it ends at the screen's bottom; options taller than the screen fill its whole height and
    // scroll.
    ScreenRect area;
    float optionHeight = 0.0f; // pixels; the drop-down's own height
    float scroll = 0.0f;       // 0 (first option at the top) .. MaxScroll()
    std::size_t optionCount = 0;
    int selected = -1; // the drop-down's value: the option to mark

    bool Open() const { return dropdown != nullptr; }
    // Option i's rectangle; it may lie partly or wholly outside area.
    ScreenRect Option(std::size_t i) const {
        return {area.x, area.y + static_cast<float>(i) * optionHeight - scroll, area.width, optionHeight};
    }
    float MaxScroll() const;
    // The option at screen height y inside the list, or none (y outside area).
    std::optional<std::size_t> OptionAt(float y) const;
};

// What each press does, by the front-most shown element under it (KindOf's order: a button
// carries an image too):
//
// | element under the press          | while held                 | on release                  |
// |----------------------------------|----------------------------|-----------------------------|
// | button                           | nothing                    | Click() if released on it   |
// | toggle                           | nothing                    | SetIsOn(!IsOn()) if on it   |
// | slider (interactable)            | SetValue at the pointer's  | the same, then done         |
// |                                  | x, from the press on       |                             |
// | slider not interactable          | nothing (the press is held by it)                        |
// | drop-down                        | nothing                    | opens its list if on it     |
// | image without a widget (a panel, | nothing: the press stops there, as on a phone's settings |
// | a window, the dial, a swatch)    | sheet: the wallpaper behind an open panel never swipes   |
// | text label, group, canvas        | transparent: the press goes on to what lies behind       |
// | nothing                          | a finger: TouchTracker::Press (y turned to grow upwards) |
// |                                  | on down and every move; Press and Release on up, as the  |
// |                                  | script's touch does; the swipe and the glow follow it    |
//
// "Released on it" means the front-most element under the release point is the pressed one,
// still shown: pressed, dragged out and released elsewhere does nothing. A slider's value runs
// from its minimum at the element's left edge to its maximum at the right edge (SetValue clamps
// and, for whole numbers, snaps); a drawer puts the handle's centre there.
// While a list is open, a press inside it is the list's: released within a small slop of where
// it went down it chooses the option there (SetValue, then the list closes); moved further, it
// scrolls the list (when the options do not fit) and chooses nothing. A press outside the list
// closes it and does nothing else (a phone's pop-up eats that tap), the open drop-down included.
// A list opens scrolled so that its chosen option is in the middle, as far as it scrolls; a
// mouse wheel over it scrolls it too (Wheel).
//
// Draw and hit order: the tree is drawn depth first, an element before its children, children in
// their order; so later siblings and children are in front. Hit-testing walks the reverse: the
// last child first, its subtree before the element itself. Hidden elements (not active in the
// hierarchy) are skipped with their subtree; an element with a UiMask switched on hides, for
// input too, the parts of its descendants outside its own rectangle.
//
// The host's back button (the in-window preview's, HostChrome.h) is in front of everything while
// shown: a press inside BackButtonRect is its own, whatever lies under it, and released inside
// (still shown) it runs the host's back action, as the back key does.
//
// Pointers: each id is followed on its own from its down to its up, up to kMaxPointers at once
// (more are ignored until one lifts). A down for an id already down ends that press first (as a
// cancel); a move or up for an id not down is ignored. Ids go unchanged to the touch facility as
// finger indices. The screen size is read at every event from the reference given.
class PointerRouter {
public:
    static constexpr std::size_t kMaxPointers = TouchTracker::kMaxFingers;

    // root (the overlay's canvas), screen and touch must outlive the router.
    PointerRouter(const SceneObject& root, const ScreenSize& screen, TouchTracker& touch);
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // Positions in screen pixels, origin at the top left, y down (as --list-names prints).
    void Down(int pointer, float x, float y);
    void Move(int pointer, float x, float y);
    void Up(int pointer, float x, float y);
    // The press ends without an effect (focus lost, touch cancelled): no click, no choice; a
    // finger is released where it was last.
    void Cancel(int pointer);
    // A mouse wheel turned by rows notches (positive: the wheel rolled towards the user, which
    // brings later options up) with the pointer at (x, y): over the open list it scrolls by an
    // option a notch, as far as it scrolls; elsewhere it does nothing.
    void Wheel(float x, float y, float rows);
    // Closes the open list, as the back key does.
    void CloseList();

    // What the back button does; set once by a host that shows one. onBack may hide the button.
    void SetBackAction(std::function<void()> onBack) { onBack_ = std::move(onBack); }
    // Shows or hides the back button; a host without a back action never shows it.
    void ShowBackButton(bool shown) { backShown_ = shown && static_cast<bool>(onBack_); }
    bool BackButtonShown() const { return backShown_; }
    // Shows or hides the overlay for input: hidden (the wallpaper preview), no element and no
    // list takes a press, so a press off the back button is a finger. The drawer reads the same
    // flag (RenderView::overlayShown), so presses reach only what is drawn. Shown at first.
    void ShowOverlay(bool shown) { overlayShown_ = shown; }
    bool OverlayShown() const { return overlayShown_; }
    // Where the back button is on the screen now (shown or not).
    ScreenRect BackButton() const;
    // A pointer holds the back button and is over it: a drawer shows it pressed.
    bool BackPressed() const;

    // The open list now; not Open() when none is or its drop-down has been hidden since (which
    // closes it for good: UiDropdown::ListOpen).
    DropdownListView OpenList() const;
    // Pointers down now.
    std::size_t PointersDown() const;
    // A pointer holds a press on element (a button, toggle or drop-down) and is over it now: a
    // drawer shows it pressed; released there, it acts.
    bool IsPressed(const SceneObject& element) const;

private:
    enum class Role { Free, Finger, Button, Toggle, Slider, Dropdown, List, Held, Back };
    struct Press {
        Role role = Role::Free;
        int pointer = 0;
        ObjectRef target;   // the element pressed; empty for a finger and the list
        float downX = 0.0f; // where it went down
        float downY = 0.0f;
        float lastX = 0.0f; // where it was last
        float lastY = 0.0f;
        float scrollAtDown = 0.0f;
        bool beyondSlop = false; // moved too far from the down to be a tap
    };

    Press* Find(int pointer);
    Press* FreeSlot();
    void Begin(Press& p, float x, float y);
    void Track(Press& p, float x, float y);
    void Finish(Press& p, float x, float y, bool cancelled);
    void SlideTo(const Press& p, float x) const;
    bool ReleasedOn(const Press& p, float x, float y) const;
    // The front-most element under (x, y) that takes presses, or null.
    const SceneObject* HitTest(float x, float y) const;
    float FingerY(float y) const { return static_cast<float>(screen_.height) - y; }
    float SlopPixels() const;

    const SceneObject& root_;
    const ScreenSize& screen_;
    TouchTracker& touch_;
    std::array<Press, kMaxPointers> presses_{};
    ObjectRef open_; // the drop-down whose list is open
    float scroll_ = 0.0f;
    std::function<void()> onBack_;
    bool backShown_ = false;
    bool overlayShown_ = true;
};

} // namespace stardrift

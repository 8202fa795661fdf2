// PointerRouter: see PointerRouter.h.
#include "engine/PointerRouter.h"

#include "engine/HostChrome.h"
#include "engine/UiWidgets.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace {

// How far, in canvas units, a press may wander and still be a tap on a list's option.
constexpr float kTapSlopUnits = 16.0f;

// Left and top edges count as inside, right and bottom edges as outside, so of two rectangles that
// share an edge only one takes a point on it. An empty rectangle holds no point.
bool Contains(const ScreenRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Widgets and images stop a press; texts and groups let it through to what lies behind.
bool TakesPresses(const SceneObject& o) {
    // Whether a widget is interactable is not asked here: a slider that is not still stops the
    // press, and Begin then leaves it as Held.
    return o.GetComponent<UiButton>() || o.GetComponent<UiDropdown>() || o.GetComponent<UiSlider>() ||
           o.GetComponent<UiToggle>() || o.GetComponent<UiImage>();
}

// The front-most element of o's subtree (o shown) under (x, y) that takes presses, or null.
const SceneObject* HitIn(const SceneObject& o, float x, float y, ScreenSize screen) {
    // An object without a UiElement has no rectangle to be inside of, but its children are still
    // searched. Without a mask, children are also found where they lie outside their parent's
    // rectangle.
    const bool inside = o.GetComponent<UiElement>() && Contains(ScreenRectOf(o, screen), x, y);
    const UiMask* mask = o.GetComponent<UiMask>();
    if (mask && mask->MaskEnabled() && !inside) {
        return nullptr; // nothing below shows here
    }
    for (std::size_t i = o.ChildCount(); i-- > 0;) {
        const SceneObject& child = o.Child(i);
        if (!child.ActiveSelf() || child.IsDestroyed()) {
            continue;
        }
        if (const SceneObject* hit = HitIn(child, x, y, screen)) {
            return hit;
        }
    }
    return inside && TakesPresses(o) ? &o : nullptr;
}

// The rectangle of the nearest UiListArea above o, cut to the screen, or none.
std::optional<ScreenRect> ListAreaOf(const SceneObject& o, ScreenSize screen) {
    // The walk starts at the parent, so a UiListArea on o itself does not count.
    for (const SceneObject* up = o.Parent(); up != nullptr; up = up->Parent()) {
        if (up->GetComponent<UiListArea>() && up->GetComponent<UiElement>()) {
            const ScreenRect r = ScreenRectOf(*up, screen);
            // Only top and bottom are cut. An area wholly off the screen comes out with height 0
            // rather than a negative one.
            const float y0 = std::max(r.y, 0.0f);
            const float y1 = std::min(r.y + r.height, static_cast<float>(screen.height));
            return ScreenRect{r.x, y0, r.width, std::max(0.0f, y1 - y0)};
        }
    }
    return std::nullopt;
}

// Top and height of a list of content pixels for box r inside area when it fits on neither side.
std::pair<float, float> CappedToRoom(const ScreenRect& r, const ScreenRect& area, float content) {
    const float below = area.y + area.height - (r.y + r.height);
    const float above = r.y - area.y;
    // For an area from 100 to 500 and a box from 300 to 350, there are 150 pixels below and 200
    // above, so the list gets top 100 and height 200. Equal room on both sides goes below.
    if (std::max(below, above) < r.height) {
        return {area.y, std::min(content, area.height)}; // a box at the very edge: the whole area
    }
    return below >= above ? std::pair{r.y + r.height, below} : std::pair{area.y, above};
}

// Worked out anew from the current layout at each call, so the list follows its box when the
// screen or the tree changes. Any finite scroll may be passed in, as it is clamped at the end.
DropdownListView ListOf(const SceneObject& o, const UiDropdown& d, ScreenSize screen, float scroll) {
    const ScreenRect r = ScreenRectOf(o, screen);
    DropdownListView v;
    v.dropdown = &o;
    v.optionHeight = r.height;
    v.optionCount = d.options.size();
    v.selected = d.Value();
    const float content = r.height * static_cast<float>(v.optionCount);
    const std::optional<ScreenRect> inside = ListAreaOf(o, screen);
    const float floor = inside ? inside->y : 0.0f;
    const float ceiling = inside ? inside->y + inside->height : static_cast<float>(screen.height);
    // On a screen 1000 high without a list area, a box from 700 to 760 with six options needs 360
    // pixels. Below would end at 1120, so the list goes above, from 340 to 700.
    if (r.y + r.height + content <= ceiling) {
        v.area = {r.x, r.y + r.height, r.width, content};
    } else if (r.y - content >= floor) {
        v.area = {r.x, r.y - content, r.width, content};
    } else if (inside) {
        const auto [top, height] = CappedToRoom(r, *inside, content);
        v.area = {r.x, top, r.width, height};
    } else {
        // Here the list may cover its own box: with a screen of 1000, a box from 400 to 500 and
        // seven options, the 700 pixels fit on neither side and the list runs from 300 to 1000.
        const float height = static_cast<float>(screen.height);
        v.area = {r.x, std::max(0.0f, height - content), r.width, std::min(content, height)};
    }
    // Must come after area, optionHeight and optionCount are set, because MaxScroll reads all
    // three.
    v.scroll = std::clamp(scroll, 0.0f, v.MaxScroll());
    return v;
}

} // namespace

// Ten options of 50 pixels in an area of 300 can scroll by 200; when all options fit the result is
// 0.
float DropdownListView::MaxScroll() const {
    return std::max(0.0f, optionHeight * static_cast<float>(optionCount) - area.height);
}

std::optional<std::size_t> DropdownListView::OptionAt(float y) const {
    if (optionHeight <= 0.0f || y < area.y || y >= area.y + area.height) {
        return std::nullopt;
    }
    // With the area's top at 100, scroll 75 and options of 50, y = 130 gives 105 / 50, so option
    // 2. The count is checked afterwards because rounding at the bottom edge could give one past
    // the last.
    const auto i = static_cast<std::size_t>(std::floor((y - area.y + scroll) / optionHeight));
    return i < optionCount ? std::optional<std::size_t>(i) : std::nullopt;
}

PointerRouter::PointerRouter(const SceneObject& root, const ScreenSize& screen, TouchTracker& touch)
    : root_(root), screen_(screen), touch_(touch) {}

// open_ may still name a drop-down that has since closed, been hidden or gone, so each is checked
// before a view is built. The stored scroll_ may be out of range; the view's scroll is the clamped
// one.
DropdownListView PointerRouter::OpenList() const {
    const SceneObject* o = open_.Get();
    const UiDropdown* d = o ? o->GetComponent<UiDropdown>() : nullptr;
    if (!overlayShown_ || !d || !d->ListOpen() || !o->ActiveInHierarchy()) {
        return {};
    }
    return ListOf(*o, *d, screen_, scroll_);
}

void PointerRouter::Wheel(float x, float y, float rows) {
    if (const DropdownListView list = OpenList();
        list.Open() && std::isfinite(rows) && Contains(list.area, x, y)) {
        // Starts from the clamped list.scroll, not scroll_: after opening, scroll_ may lie beyond
        // the range, and the first notches would then seem to do nothing.
        scroll_ = std::clamp(list.scroll + rows * list.optionHeight, 0.0f, list.MaxScroll());
    }
}

void PointerRouter::CloseList() {
    if (const SceneObject* o = open_.Get()) {
        if (UiDropdown* d = o->GetComponent<UiDropdown>()) {
            d->SetListOpen(false);
        }
    }
    open_.Reset();
}

std::size_t PointerRouter::PointersDown() const {
    return static_cast<std::size_t>(
        std::count_if(presses_.begin(), presses_.end(), [](const Press& p) { return p.role != Role::Free; }));
}

// Uses the same ReleasedOn test as Finish, so the pressed look goes away as soon as letting go
// would do nothing.
bool PointerRouter::IsPressed(const SceneObject& element) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) {
        const bool taps = p.role == Role::Button || p.role == Role::Toggle || p.role == Role::Dropdown;
        return taps && p.target.Get() == &element && ReleasedOn(p, p.lastX, p.lastY);
    });
}

ScreenRect PointerRouter::BackButton() const {
    return BackButtonRect(screen_, CanvasScale(root_, screen_));
}

bool PointerRouter::BackPressed() const {
    return backShown_ && std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) {
               return p.role == Role::Back && Contains(BackButton(), p.lastX, p.lastY);
           });
}

PointerRouter::Press* PointerRouter::Find(int pointer) {
    for (Press& p : presses_) {
        // A free slot has pointer 0 too, so without the role check pointer 0 would match a slot
        // that is not in use.
        if (p.role != Role::Free && p.pointer == pointer) {
            return &p;
        }
    }
    return nullptr;
}

PointerRouter::Press* PointerRouter::FreeSlot() {
    for (Press& p : presses_) {
        if (p.role == Role::Free) {
            return &p;
        }
    }
    return nullptr;
}

// At a canvas scale of 0.5 the slop of 16 units is 8 pixels.
float PointerRouter::SlopPixels() const {
    return kTapSlopUnits * CanvasScale(root_, screen_);
}

// HitIn takes for granted that its object is shown, so the root has to be checked here.
const SceneObject* PointerRouter::HitTest(float x, float y) const {
    return overlayShown_ && root_.ActiveInHierarchy() ? HitIn(root_, x, y, screen_) : nullptr;
}

void PointerRouter::Down(int pointer, float x, float y) {
    // Finishing the old press also frees its slot, so one id never holds two.
    if (Press* held = Find(pointer)) {
        Finish(*held, held->lastX, held->lastY, true);
    }
    Press* p = FreeSlot();
    if (!p) {
        return; // more pointers than we follow
    }
    *p = Press{Role::Held, pointer, {}, x, y, x, y};
    Begin(*p, x, y);
}

void PointerRouter::Move(int pointer, float x, float y) {
    if (Press* p = Find(pointer)) {
        Track(*p, x, y);
    }
}

void PointerRouter::Up(int pointer, float x, float y) {
    if (Press* p = Find(pointer)) {
        // Tracking first gives a slider or finger its last position, and lets a release far from
        // the down count as moved even if no Move came between.
        Track(*p, x, y);
        Finish(*p, x, y, false);
    }
}

void PointerRouter::Cancel(int pointer) {
    if (Press* p = Find(pointer)) {
        Finish(*p, p->lastX, p->lastY, true);
    }
}

// Asks from front to back: back button, open list, elements, then the finger. The role comes in as
// Held and stays so unless a branch changes it; a Held press does nothing until it is released.
void PointerRouter::Begin(Press& p, float x, float y) {
    if (backShown_ && Contains(BackButton(), x, y)) {
        p.role = Role::Back;
        return;
    }
    if (const DropdownListView list = OpenList(); list.Open()) {
        if (Contains(list.area, x, y)) {
            p.role = Role::List;
            p.scrollAtDown = list.scroll;
        } else {
            CloseList(); // the press that closes a list does nothing else
        }
        return;
    }
    const SceneObject* hit = HitTest(x, y);
    if (!hit) {
        p.role = Role::Finger;
        touch_.Press(p.pointer, x, FingerY(y));
        return;
    }
    p.target = ObjectRef(*hit);
    // A plain image matches none of these and stays Held, which is how a panel swallows a press.
    if (hit->GetComponent<UiButton>()) {
        p.role = Role::Button;
    } else if (hit->GetComponent<UiDropdown>()) {
        p.role = Role::Dropdown;
    } else if (const UiSlider* s = hit->GetComponent<UiSlider>()) {
        p.role = s->Interactable() ? Role::Slider : Role::Held;
    } else if (hit->GetComponent<UiToggle>()) {
        p.role = Role::Toggle;
    }
    if (p.role == Role::Slider) {
        SlideTo(p, x);
    }
}

void PointerRouter::Track(Press& p, float x, float y) {
    p.lastX = x;
    p.lastY = y;
    // Once set this stays set: dragging away and back to the start does not make the press a tap
    // again.
    p.beyondSlop = p.beyondSlop || std::hypot(x - p.downX, y - p.downY) > SlopPixels();
    switch (p.role) {
    case Role::Finger:
        touch_.Press(p.pointer, x, FingerY(y));
        return;
    case Role::Slider:
        SlideTo(p, x);
        return;
    case Role::List:
        if (p.beyondSlop && OpenList().Open()) {
            // Measured from the down point, not from the last move: with scrollAtDown 100, a drag
            // from y 400 up to 340 gives 160.
            scroll_ = std::clamp(p.scrollAtDown + (p.downY - y), 0.0f, OpenList().MaxScroll());
        }
        return;
    default:
        return;
    }
}

void PointerRouter::Finish(Press& p, float x, float y, bool cancelled) {
    // The copy is needed because the slot is cleared on the next line, and p refers to that slot.
    const Press done = p;
    p = Press{}; // free before any widget runs its subscribers
    SceneObject* target = done.target.Get();
    // True only with a live target, so the branches that check tapped may use target directly.
    // Sliders have no branch, as Track and Begin have already set their value.
    const bool tapped = !cancelled && target && ReleasedOn(done, x, y);
    switch (done.role) {
    case Role::Finger:
        // Done for a cancelled press too, or the touch facility would keep the finger down.
        touch_.Release(done.pointer);
        return;
    case Role::Button:
        if (tapped) {
            target->GetComponent<UiButton>()->Click();
        }
        return;
    case Role::Toggle:
        if (tapped) {
            UiToggle* t = target->GetComponent<UiToggle>();
            t->SetIsOn(!t->IsOn());
        }
        return;
    case Role::Dropdown:
        if (UiDropdown* d = target ? target->GetComponent<UiDropdown>() : nullptr;
            tapped && !d->options.empty()) {
            // Two pointers can each hold a drop-down, so another list may have opened since this
            // press began; closing it keeps one open at a time.
            CloseList();
            open_ = ObjectRef(*target);
            d->SetListOpen(true);
            // Opened with the chosen option in the middle, as far as the list scrolls.
            const DropdownListView list = ListOf(*target, *d, screen_, 0.0f);
            // Left unclamped, as OpenList clamps on reading. With options of 50 and an area of
            // 300, option 8 gives 425 - 150 = 275, which ten options limit to 200; option 0 gives
            // -125, read as 0.
            scroll_ =
                (static_cast<float>(list.selected) + 0.5f) * list.optionHeight - 0.5f * list.area.height;
        }
        return;
    case Role::Back:
        if (!cancelled && backShown_ && Contains(BackButton(), x, y)) {
            onBack_();
        }
        return;
    case Role::List:
        if (const DropdownListView list = OpenList(); !cancelled && !done.beyondSlop && list.Open()) {
            if (const auto option = list.OptionAt(y)) {
                // The list closes before SetValue, so code that reacts to the new value finds it
                // closed. The view is a copy and still names the drop-down after open_ is reset.
                CloseList();
                list.dropdown->GetComponent<UiDropdown>()->SetValue(static_cast<std::int32_t>(*option));
            }
        }
        return;
    default:
        return;
    }
}

void PointerRouter::SlideTo(const Press& p, float x) const {
    const SceneObject* o = p.target.Get();
    if (!o || !o->ActiveInHierarchy()) {
        return;
    }
    const ScreenRect r = ScreenRectOf(*o, screen_);
    if (r.width <= 0.0f) {
        return;
    }
    UiSlider* s = o->GetComponent<UiSlider>();
    // For a slider at x 100, 200 wide, with values 0 to 10, x = 150 gives t = 0.25 and value 2.5.
    // Past either end t stays at 0 or 1, and height is not looked at, so a drag may stray above or
    // below.
    const float t = std::clamp((x - r.x) / r.width, 0.0f, 1.0f);
    s->SetValue(s->MinValue() + t * (s->MaxValue() - s->MinValue()));
}

// Runs the whole hit test again, so an element that something else has come to cover does not
// count. A press without a target gives false.
bool PointerRouter::ReleasedOn(const Press& p, float x, float y) const {
    const SceneObject* o = p.target.Get();
    return o && o->ActiveInHierarchy() && HitTest(x, y) == o;
}

} // namespace stardrift

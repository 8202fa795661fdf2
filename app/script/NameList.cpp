// NameList: see NameList.h.
#include "app/script/NameList.h"

#include "app/script/ElementKind.h"
#include "engine/UiLayout.h"
#include "engine/UiWidgets.h"

#include <cmath>

namespace stardrift {

namespace {

// Adding a half and flooring sends 2.5 to 3 and -2.5 to -2; lround alone would send -2.5 to -3.
long Pixel(float v) {
    return std::lround(std::floor(v + 0.5f)); // halves round up, as UiElement snaps them
}

// Walks depth first, parent before children. An object without a UiElement prints no line, but its
// children are still visited.
void ListElement(const SceneObject& o, ScreenSize screen, std::ostream& out) {
    if (o.GetComponent<UiElement>()) {
        const ScreenRect r = ScreenRectOf(o, screen);
        const long x = Pixel(r.x), y = Pixel(r.y);
        // Width and height are differences of rounded edges, not rounded sizes, so elements that
        // touch still touch in the list. With x 10.4 and width 5.2 the edges round to 10 and 16,
        // which prints 6.
        out << "element\t" << o.Name() << '\t' << KindName(KindOf(o)) << '\t'
            << (o.ActiveInHierarchy() ? "shown" : "hidden") << '\t' << x << '\t' << y << '\t'
            << Pixel(r.x + r.width) - x << '\t' << Pixel(r.y + r.height) - y;
        if (const UiDropdown* d = o.GetComponent<UiDropdown>()) {
            for (const std::string& option : d->options) {
                out << '\t' << option;
            }
        }
        out << '\n';
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        ListElement(o.Child(i), screen, out);
    }
}

} // namespace

void ListNames(App& app, ScreenSize screen, std::ostream& out) {
    ListElement(app.GetOverlay().Root(), screen, out);
    for (const AppChannels::Listed& c : app.Channels().List()) {
        out << "channel\t" << c.name << '\t' << TakesText(c.takes) << '\n';
    }
}

} // namespace stardrift

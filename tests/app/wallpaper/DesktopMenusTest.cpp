// The desktop's own menus with the wallpaper running, under Xvfb with openbox: a right click on
// the desktop opens openbox's root menu and a middle click its window list, as they do with no
// wallpaper, because neither the wallpaper's window nor the frame openbox puts around it takes
// input. Each click is made first on the bare desktop, so the test shows what a menu looks like
// here before it asks for one through the wallpaper.
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace stardrift {
namespace {

constexpr int kClickX = 300, kClickY = 200;

class DesktopMenusTest : public DesktopTest {
protected:
    // A viewable child of the root with its corner where the pointer pressed: openbox opens its
    // menus there. None when there is none.
    Window MenuAtClick() {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        Window found = None;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            return None;
        }
        for (unsigned i = 0; i < count && found == None; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.x == kClickX &&
                a.y == kClickY && a.width > 1 && a.height > 1) {
                found = children[i];
            }
        }
        if (children) {
            XFree(children);
        }
        return found;
    }

    // Clicks button on the desktop and says whether a menu opened within patience; closes it.
    bool ClickOpensAMenu(int button, std::chrono::milliseconds patience = std::chrono::seconds(60)) {
        EXPECT_EQ(RunTool({"xdotool", "mousemove", std::to_string(kClickX), std::to_string(kClickY), "click",
                           std::to_string(button)}),
                  0);
        const bool opened = testing::WaitUntil([&] { return MenuAtClick() != None; }, patience);
        if (opened) {
            EXPECT_EQ(RunTool({"xdotool", "key", "Escape"}), 0);
            EXPECT_TRUE(testing::WaitUntil([&] { return MenuAtClick() == None; })) << "the menu stayed open";
        }
        return opened;
    }

    // The window openbox framed ours in (its parent below the root).
    Window FrameOf(Window w) {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &count)) {
            return None;
        }
        if (children) {
            XFree(children);
        }
        return parent;
    }

    // How many rectangles make up window's input region (0: it takes no input); -1 on failure.
    int InputRectangles(Window window) {
        int count = -1, ordering = 0;
        XRectangle* input = XShapeGetRectangles(x, window, ShapeInput, &count, &ordering);
        if (input) {
            XFree(input);
        }
        return count;
    }
};

TEST_F(DesktopMenusTest, ARightOrMiddleClickOnTheWallpaperOpensTheDesktopsMenu) {
    const struct {
        const char* menu;
        int button;
    } clicks[] = {{"the root menu", 3}, {"the window list", 2}};
    // openbox announces itself before it binds its buttons: on the bare desktop a click is made
    // again until the menu answers, which also shows how a menu is seen here.
    for (const auto& click : clicks) {
        EXPECT_TRUE(testing::WaitUntil([&] {
            return ClickOpensAMenu(click.button, std::chrono::seconds(1));
        })) << "no wallpaper yet, and still no menu: "
            << click.menu;
    }

    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    const std::vector<Window> ours = WallpaperWindows();
    ASSERT_EQ(ours.size(), 1u) << Log();
    const Window frame = FrameOf(ours[0]);
    ASSERT_NE(frame, None);
    ASSERT_NE(frame, DefaultRootWindow(x)) << "openbox did not frame the wallpaper's window";
    EXPECT_EQ(InputRectangles(ours[0]), 0);
    EXPECT_TRUE(testing::WaitUntil([&] { return InputRectangles(frame) == 0; }))
        << "openbox's frame around the wallpaper takes input (" << InputRectangles(frame) << " rectangles)";
    for (const auto& click : clicks) {
        EXPECT_TRUE(ClickOpensAMenu(click.button)) << "the wallpaper took the click meant for " << click.menu;
    }
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

} // namespace
} // namespace stardrift

// The main window inside a host window: a plain X window made here stands for the host's browser
// window; the main window is re-parented into it, then moved, shown and hidden as the host asks.
#include "MainWindowTree.h"

#include <QWindow>

#include "mainwindow/FatherTabWidget.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

class EmbedTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        host = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 60, 1200, 900, 0, 0, 0);
        XMapWindow(display, host);
        XSync(display, False);
    }
    void TearDown() override
    {
        if (display) {
            XDestroyWindow(display, host);
            XCloseDisplay(display);
        }
        MainWindowTree::TearDown();
    }
    Window ParentOf(Window window) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        return parent;
    }
    Display* display = nullptr;
    Window host = 0;
};

TEST_F(EmbedTest, TheWindowLivesInTheHostWindowAndFollowsItsCommands)
{
    FatherTabWidget window;
    window.AddNewTab();
    ASSERT_TRUE(window.MyTabWidget::AttachToBrowser(host));
    EXPECT_EQ(window.BrowserWindow(), host);
    EXPECT_TRUE(window.isHidden());
    ASSERT_TRUE(WaitFor([&] {
        XSync(display, False);
        return ParentOf(static_cast<Window>(window.winId())) == host;
    })) << "re-parented into the window the host handed over";

    // "VAD_Resize" with x 10, y 20, w 800, h 600.
    window.moveBrowser(QRect(10, 20, 800, 600));
    EXPECT_EQ(window.geometry(), QRect(10, 20, 800, 600));
    // "VAD_Show".
    window.showBrowser();
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(WaitFor([&] { return window.geometry() == QRect(10, 20, 800, 600); }));
    XWindowAttributes attributes{};
    ASSERT_TRUE(WaitFor([&] {
        XSync(display, False);
        XGetWindowAttributes(display, static_cast<Window>(window.winId()), &attributes);
        return attributes.map_state == IsViewable && attributes.x == 10 && attributes.y == 20 &&
               attributes.width == 800;
    })) << "placed inside the host window; seen: map state " << attributes.map_state << " at " << attributes.x
        << "," << attributes.y << " width " << attributes.width;
    // "VAD_Hide".
    window.hide();
    EXPECT_FALSE(window.isVisible());
    // Attaching again to the same window only shows it.
    window.MyTabWidget::AttachToBrowser(host);
    EXPECT_TRUE(window.isVisible());
}

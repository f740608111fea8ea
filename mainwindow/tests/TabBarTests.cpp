// The painted tab bars: dragging a tab out, the touched text colour, the white skin's picture tabs,
// and the tear-off windows' movable tabs and title-bar tool tips.
#include "MainWindowTree.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>

#include "app/CSkinPictures.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTitleImages.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

namespace {

// The tests number live view pages from 1, as their tabs do, while PageName counts them from 0:
// Live(3) asks for index 2.
QString Live(int number)
{
    return CPageNames::PageName(TAB_LIVEVIEW, number - 1);
}

QString Page(int kind)
{
    return CPageNames::PageName(kind);
}

// Delivers a left-button event straight to the widget. sendEvent returns only after the handlers
// have run, so a test can check the result on the next line without running the event loop.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    // buttons() holds what is still down after the event, so a release carries none, while a press
    // or move carries the left button.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Pixels of `image` inside `rect` within a small distance of `colour`.
int PixelsNear(const QImage& image, const QRect& rect, const QColor& colour)
{
    int found = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences, which lets slightly
            // blended text edges count. Against (58, 78, 173), a pixel of (68, 88, 180) is 27 away
            // and counts, but (70, 90, 180) is 31 away and does not.
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 30)
                ++found;
        }
    return found;
}

// QToolTip hides after a short delay of its own.
void HideTip()
{
    // A tip left over from an earlier step would satisfy the next visibility check, so the tests
    // clear it before each one. A tip that outlasts the wait is not reported here but by the check
    // that follows.
    QToolTip::hideText();
    WaitWithEvents([] { return !QToolTip::isVisible(); }, 3000);
}

}  // namespace

// Holds one bar at a time. A second MakeBar destroys the previous bar together with its
// connections, so a slot that refers to locals of an earlier loop pass can't be called again.
class TabBarTest : public MainWindowTree {
protected:
    // A bar of the main window's kind with tabs of these names, shown so that its tabs are laid out.
    void MakeBar(const QStringList& names)
    {
        bar = std::make_unique<FatherTabBar>();
        bar->setTabsClosable(true);
        for (const QString& name : names)
            bar->addTab(name);
        // Allows 100 pixels for each tab and 100 to spare, so four names give a bar 500 pixels
        // wide.
        bar->resize(100 * names.size() + 100, bar->sizeHint().height());
        bar->show();
    }
    // A press on the current tab and its release at `releaseY`.
    void DragCurrentTo(int releaseY)
    {
        // Taken before the press, because the tab may be gone after the release. The release keeps
        // this x, so the height alone decides whether it lands off the bar.
        const QPoint on = bar->tabRect(bar->currentIndex()).center();
        SendMouse(bar.get(), QEvent::MouseButtonPress, on);
        SendMouse(bar.get(), QEvent::MouseButtonRelease, QPoint(on.x(), releaseY));
    }
    std::unique_ptr<FatherTabBar> bar;
};

TEST_F(TabBarTest, ATabReleasedOffTheBarIsReportedAndTheTabBeforeItSelected)
{
    struct Case {
        const char* what;
        int skin;
        int tabs;
        int current;
        int releaseY;       // relative to the bar's height when positive, above the bar when negative
        int reported;       // -1: no signal
        int selectedAfter;
    };
    const Case cases[] = {
        {"middle tab released below", 1, 4, 2, 30, 2, 1},
        {"first tab released above", 1, 4, 0, -30, 0, 0},
        {"last tab released above", 1, 3, 2, -5, 2, 1},
        {"released on the bar", 1, 4, 2, -1000, -1, 2},
        {"white skin: a picture tab", 2, 3, 1, 30, 1, 0},
        {"white skin: the launcher stays", 2, 3, 2, 30, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSkin(c.skin);
        QStringList names = {Live(1), Page(TAB_LOG), Page(TAB_PLAYBACK), Page(TAB_USER)};
        names = names.mid(0, c.tabs);
        // The case's description selects this set-up: the word "launcher" puts the launcher's name
        // on the current tab, so rewording that case changes what it tests.
        if (QString(c.what).contains("launcher"))
            names[c.current] = Page(TAB_NEWTAB);
        MakeBar(names);
        bar->grab();   // the white skin's first paint moves the names into the tab data
        // Set after the first paint and before the drag, because the drag takes whichever tab is
        // current.
        bar->setCurrentIndex(c.current);
        int reported = -1;
        // As the windows do: the receiving slot takes the tab away before the bar selects another.
        QObject::connect(bar.get(), &FatherTabBar::sig_tabDrag, [&](int index, QPoint) {
            reported = index;
            bar->removeTab(index);
        });
        // -1000 stands for the middle of the bar. Positive values count from its lower edge and
        // other negative ones from its top: with a bar 40 high, 30 releases at y = 70, -30 at y =
        // -30 and -1000 at y = 20.
        DragCurrentTo(c.releaseY == -1000 ? bar->height() / 2 : c.releaseY > 0 ? bar->height() + c.releaseY
                                                                                : c.releaseY);
        EXPECT_EQ(reported, c.reported);
        // Taking tab 2 out selects tab 1. Tab 0 has none before it, so index 0 stays selected and
        // now means the former second tab.
        EXPECT_EQ(bar->currentIndex(), c.selectedAfter);
    }
}

TEST_F(TabBarTest, DraggingTheLastTabOutReportsAnEmptyBarAfterTheDrag)
{
    MakeBar({Page(TAB_LOG)});
    // Both slots append to one list, so the comparison checks the order and also that each signal
    // came exactly once.
    QStringList order;
    QObject::connect(bar.get(), &FatherTabBar::sig_tabDrag, [&](int index, QPoint) {
        order << "drag";
        bar->removeTab(index);
    });
    QObject::connect(bar.get(), &FatherTabBar::sig_tabcount0, [&] { order << "empty"; });
    DragCurrentTo(-20);
    EXPECT_EQ(order, (QStringList{"drag", "empty"}));
}

TEST_F(TabBarTest, ThePointerOverTheBarMarksTheCurrentTabsTextForGood)
{
    MakeBar({Page(TAB_LOG), Page(TAB_PLAYBACK)});
    bar->setCurrentIndex(0);
    // The pointer is over tab 1 while tab 0 is current, which separates the two: the current tab
    // gets the colour, not the one pointed at.
    SendMouse(bar.get(), QEvent::MouseMove, bar->tabRect(1).center());
    // With tab 1 selected, the colour still found on tab 0 can't come from its being the current
    // tab.
    bar->setCurrentIndex(1);
    EXPECT_EQ(bar->tabTextColor(0), QColor(58, 78, 173));
    // An invalid colour means that none was ever set for this tab.
    EXPECT_FALSE(bar->tabTextColor(1).isValid());
    const QImage shot = bar->grab().toImage();
    EXPECT_GT(PixelsNear(shot, bar->tabRect(0), FatherTabBar::kTouchedTextColour), 3) << "painted in that colour";
    EXPECT_EQ(PixelsNear(shot, bar->tabRect(1), FatherTabBar::kTouchedTextColour), 0);
    EXPECT_TRUE(bar->tabIcon(0).isNull()) << "the dark skin keeps texts, not pictures";
    EXPECT_EQ(bar->tabText(0), Page(TAB_LOG));
}

TEST_F(TabBarTest, EveryPageNameHasAPictureInTheWhiteSkin)
{
    UseSkin(2);
    QStringList names;
    for (int kind : {TAB_NEWTAB, TAB_EVENT, TAB_PLAYBACK, TAB_EMAP, TAB_LOG, TAB_USER, TAB_DEVICES, TAB_TOURTASK,
                     TAB_EVENTCFG, TAB_RECORDPLAN, TAB_DEVICECFG})
        names << Page(kind);
    // With the eleven kinds above, the four numbered live views make fifteen names to look up.
    for (int live = 1; live <= 4; ++live)
        names << Live(live);
    for (const QString& name : names) {
        const QString picture = FatherTabBar::TabPicture(name);
        // Stops here on an empty name, since the next line would otherwise try to load the
        // resource folder itself as an image.
        ASSERT_FALSE(picture.isEmpty()) << name.toStdString();
        EXPECT_EQ(QImage(Program().ResourcePath + picture).size(), QSize(100, 64)) << picture.toStdString();
    }
    EXPECT_EQ(FatherTabBar::TabPicture(Live(3)), "/TabImages/Monitor_normal.png");
    EXPECT_EQ(FatherTabBar::TabPicture(CPageNames::LiveViewPrefix()), QString()) << "a live view needs its number";
    EXPECT_EQ(FatherTabBar::TabPicture(QString()), QString());
}

TEST_F(TabBarTest, WhiteSkinTabsBecomePicturesWhoseCaptionFollowsTheSelection)
{
    UseSkin(2);
    // The third name is the live view prefix without a number, which has no picture, so one bar
    // shows both the replaced and the untouched kind of tab.
    MakeBar({Page(TAB_LOG), Live(3), CPageNames::LiveViewPrefix()});
    bar->setCurrentIndex(1);
    bar->grab();
    auto image = [this](int index) { return bar->tabIcon(index).pixmap(bar->iconSize()).toImage(); };
    // Builds the picture the tab should carry, with its caption in the given colour. Comparing
    // whole images checks the picture, the caption and its colour together.
    auto expected = [](const QString& name, Qt::GlobalColor colour) {
        return CSkinPictures::MakeTabPixmap(Program().ResourcePath + FatherTabBar::TabPicture(name), name, colour)
            .toImage();
    };
    // The name has moved from the tab's text to its data, where code that looks for a page has to
    // read it in this skin.
    EXPECT_EQ(bar->tabText(1), QString());
    EXPECT_EQ(bar->tabData(1).toString(), Live(3));
    EXPECT_EQ(image(1), expected(Live(3), Qt::white));
    EXPECT_EQ(image(0), expected(Page(TAB_LOG), Qt::black));
    EXPECT_EQ(bar->tabText(2), CPageNames::LiveViewPrefix()) << "no picture for a name of no page";
    EXPECT_TRUE(bar->tabIcon(2).isNull());
    // The tab pictures are 64 pixels high, so a lower bar would cut them off.
    EXPECT_GE(bar->height(), 64);
    // The close button keeps to the tab's right edge and clear of the caption's rows.
    for (int index = 0; index < 2; ++index) {
        const QRect tab = bar->tabRect(index);
        const QRect close = bar->tabButton(index, QTabBar::RightSide)->geometry();
        EXPECT_GE(close.left(), tab.right() - 20);
        EXPECT_LE(close.right(), tab.right());
        EXPECT_LT(close.bottom(), tab.top() + 44);
    }
    // No paint follows this change, so the captions must be redrawn by the selection itself: white
    // on the current tab and black on the other.
    bar->setCurrentIndex(0);
    EXPECT_EQ(image(0), expected(Page(TAB_LOG), Qt::white));
    EXPECT_EQ(image(1), expected(Live(3), Qt::black));
}

// Each test starts with the log page already torn off into the first tear-off window. The tear-off
// pointer is borrowed from the main window and must not be used once that window is reset.
class TearOffTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        window = std::make_unique<FatherTabWidget>();
        window->resize(1600, 900);
        window->AddNewTab();
        window->show();
        window->slot_TabOpen(TAB_LOG, 1);
        // Calls the drag's slot directly with a release point, so the set-up doesn't depend on
        // mouse events reaching the tab bar.
        window->sloself_tabDrag(CPageNames::FindTab(window.get(), Page(TAB_LOG)), QPoint(300, 300));
        tearOff = window->TearOff(0);
        images.Load(Program().ResourcePath);
    }
    void TearDown() override
    {
        // The tip goes first, while the window it was shown for still exists.
        HideTip();
        window.reset();
        MainWindowTree::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
    ChildTabWidget* tearOff = nullptr;
    CTitleImages images;
};

TEST_F(TearOffTest, TearOffTabsCanBeReordered)
{
    ASSERT_TRUE(tearOff->isVisible());
    EXPECT_TRUE(tearOff->tabBar()->isMovable());
    EXPECT_TRUE(tearOff->tabsClosable());
}

TEST_F(TearOffTest, TitleBarControlsShowTheirTipOnlyWhileThePointerRestsOnThem)
{
    tearOff->AddNewTab();
    QCoreApplication::processEvents();   // the bar takes its width for two tabs
    const int W = tearOff->width();
    // The add-tab button follows the tab bar and the title picture, so its middle is half a button
    // width past both.
    const QPoint add(tearOff->Bar()->width() + images.title.width() + images.addtab.width() / 2, 10);
    struct Case {
        const char* slot;
        QPoint at;
        const char* text;
    };
    const Case cases[] = {
        {"ShowText_close", images.WindowButtonRect(CTitleImages::Close, W).center(), "Main.close"},
        {"ShowText_max", images.WindowButtonRect(CTitleImages::Max, W).center(), "Main.max"},
        {"ShowText_min", images.WindowButtonRect(CTitleImages::Min, W).center(), "Main.min"},
        {"ShowText_addtab", add, "Main.new tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        HideTip();
        QCursor::setPos(tearOff->mapToGlobal(c.at));
        // The slot is called by name and runs at once on this thread, standing in for the end of
        // the resting delay. A misspelt name would call nothing, and the check below would then
        // fail.
        QMetaObject::invokeMethod(tearOff, c.slot);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), CInitLanguage::GetInstance()->GetString(c.text));
        // The pointer has left the control by the time the tip is due: no tip.
        HideTip();
        // Halfway across and 400 pixels down is far below the title bar, so no control is under
        // the pointer.
        QCursor::setPos(tearOff->mapToGlobal(QPoint(W / 2, 400)));
        QMetaObject::invokeMethod(tearOff, c.slot);
        EXPECT_FALSE(QToolTip::isVisible());
    }
    // Five pixels from the right edge lies on the close control, so the slot of a different
    // control must stay silent there.
    QCursor::setPos(tearOff->mapToGlobal(QPoint(W - 5, images.WindowButtonRect(CTitleImages::Close, W).center().y())));
    QMetaObject::invokeMethod(tearOff, "ShowText_reinstate");
    EXPECT_FALSE(QToolTip::isVisible()) << "the restore tip belongs to the restore control only";
}

TEST_F(TearOffTest, RestingOnAControlShowsItsTipAfterADelayInBothKindsOfWindow)
{
    const std::pair<QWidget*, const char*> windows[] = {{tearOff, "tear-off"}, {window.get(), "main"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.second);
        HideTip();
        const QPoint close = images.WindowButtonRect(CTitleImages::Close, w.first->width()).center();
        // The real cursor is moved as well as the event sent, because the tip's slot looks at
        // where the pointer is when the delay ends.
        QCursor::setPos(w.first->mapToGlobal(close));
        SendMouse(w.first, QEvent::MouseMove, close);
        EXPECT_FALSE(QToolTip::isVisible()) << "not at once";
        ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), CInitLanguage::GetInstance()->GetString("Main.close"));
    }
}

TEST_F(TearOffTest, TheWhiteSkinsCloseTipReachesTheEdgePastTheButtonsMargin)
{
    UseSkin(2);
    // The fixture loaded these pictures before the skin changed, and the button positions are
    // worked out from them.
    images.Load(Program().ResourcePath);
    ChildTabWidget white;
    white.resize(800, 600);
    white.show();
    white.AddNewTab();
    const QRect close = images.WindowButtonRect(CTitleImages::Close, white.width());
    // QRect's right edge is inclusive: in a window 800 wide the button ends at 789, which leaves
    // 790 to 799 as margin. The second point below, at 797, lies in that margin and must still
    // show the tip.
    ASSERT_EQ(close.right(), white.width() - 11);
    for (const QPoint& at : {close.center(), QPoint(white.width() - 3, close.center().y())}) {
        SCOPED_TRACE(at.x());
        HideTip();
        QCursor::setPos(white.mapToGlobal(at));
        white.ShowText_close();
        EXPECT_TRUE(QToolTip::isVisible());
    }
}

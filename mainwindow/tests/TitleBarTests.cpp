// The main window's painted title strip: the tab-list control only while tabs are hidden, with the
// add-tab control moving right of it, their tool tips, choosing a hidden tab from the list, and the
// alarm-sound switch and the unhandled-event count.
#include "MainWindowTree.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTitleImages.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

// Fixture with a 700 pixel wide window holding more tabs than fit, so some start hidden. The
// strip's controls are aimed at by position, worked out from the picture sizes in images and the
// current bar width.
class TitleBarTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        images.Load(Program().ResourcePath);
        window = std::make_unique<FatherTabWidget>();
        window->resize(700, 600);
        window->show();
        window->AddNewTab();
        // Together with the launcher tab these are too many for 700 pixels; the hidden-tab tests
        // check that before relying on it.
        for (int kind : {5, 7, 8, 9, 11, 12, 13})
            window->slot_TabOpen(static_cast<tab_type>(kind), 1);
        QCoreApplication::processEvents();   // the bar takes its width from the layout
    }
    void TearDown() override
    {
        // The tip and the window go before the base fixture is torn down. The sound switch lives
        // in the shared program state, so it is put back on here even when a test stopped halfway.
        HideTip();
        window.reset();
        Program().AlarmSoundOn = true;
        MainWindowTree::TearDown();
    }
    static void HideTip()
    {
        // Qt takes a tip away after a short delay, so the wait is needed; otherwise the old tip
        // could be read as the next control's answer.
        QToolTip::hideText();
        WaitFor([] { return !QToolTip::isVisible(); });
    }
    // Sends a left press and release straight to the window, so their effects are complete on
    // return. A release reports no button as still held, hence the differing button states.
    void Press(const QPoint& pos)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, pos, window->mapToGlobal(pos), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &event);
        }
    }
    // The tip a control's slot shows with the pointer at `pos`; empty when none shows.
    QString TipAt(const QPoint& pos, const char* slot)
    {
        HideTip();
        // The slot takes no position, so the real pointer has to be moved before it is called.
        QCursor::setPos(window->mapToGlobal(pos));
        // Window and test share a thread, so the slot runs at once and its tip can be checked on
        // the next line.
        QMetaObject::invokeMethod(window.get(), slot);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Left edge of the first control after the tabs. It is worked out on each call because the
    // bar's width changes with the window and its tabs.
    int StripLeft() const { return window->Bar()->width() + images.title.width(); }
    QPoint TabListCentre() const { return QPoint(StripLeft() + images.tab_list.width() / 2, images.tab_list.height() / 2); }

    std::unique_ptr<FatherTabWidget> window;
    CTitleImages images;
};

TEST_F(TitleBarTest, TheTabListIsThereOnlyWhileTabsAreHiddenAndTheAddButtonKeepsRightOfIt)
{
    const QString list = CInitLanguage::GetInstance()->GetString("Main.tab list");
    const QString add = CInitLanguage::GetInstance()->GetString("Main.new tab");
    ASSERT_LT(window->VisibleTabCount(), window->count());
    const int addHalf = images.addtab.width() / 2;
    EXPECT_EQ(TipAt(TabListCentre(), "ShowText_tab_list"), list);
    // With the tab list showing, the add button starts one tab-list width further right.
    EXPECT_EQ(TipAt(QPoint(StripLeft() + images.tab_list.width() + addHalf, 5), "ShowText_addtab"), add);

    window->resize(3000, 600);
    // The layout has to run first, or StripLeft would still give the narrow bar's width.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->VisibleTabCount(), window->count());
    EXPECT_EQ(TipAt(TabListCentre(), "ShowText_tab_list"), QString()) << "no tab list while every tab fits";
    // The add button has moved into the place the tab list left, so its offset no longer includes
    // that picture.
    EXPECT_EQ(TipAt(QPoint(StripLeft() + addHalf, 5), "ShowText_addtab"), add);
}

TEST_F(TitleBarTest, EachPressOnTheAddButtonAddsOneLauncherTab)
{
    // Wide enough for every tab to fit, which puts the add button directly at StripLeft.
    window->resize(3000, 600);
    QCoreApplication::processEvents();
    const QString launcher = CInitLanguage::GetInstance()->GetString("Main.new Tab");
    // The second press uses a freshly computed position, since the first one added a tab.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        const int before = window->count();
        Press(QPoint(StripLeft() + images.addtab.width() / 2, 5));
        EXPECT_EQ(window->count(), before + 1);
        EXPECT_EQ(window->currentIndex(), window->count() - 1);
        EXPECT_EQ(CPageNames::TabName(window.get(), window->currentIndex()), launcher);
        EXPECT_EQ(CGlobalContext::GetInstance()->OpenTabCount, window->count());
    }
}

TEST_F(TitleBarTest, AHiddenTabChosenFromTheTabListComesFirstAndIsSelected)
{
    const int visible = window->VisibleTabCount();
    QStringList hidden;
    // Visible tabs hold the indexes below the visible count, so the hidden ones run from there to
    // the end. Their names are kept now because choosing one reorders the tabs.
    for (int index = visible; index < window->count(); ++index)
        hidden << CPageNames::TabName(window.get(), index);
    // The third entry is chosen below, so three are needed.
    ASSERT_GE(hidden.size(), 3);
    Press(TabListCentre());
    QMenu* menu = window->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList listed;
    for (const QAction* action : menu->actions())
        listed << action->text();
    EXPECT_EQ(listed, hidden);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(CPageNames::TabName(window.get(), 0), hidden.at(2));
    EXPECT_EQ(window->currentIndex(), 0);
}

TEST_F(TitleBarTest, TheAlarmSoundSwitchTurnsTheSoundOffAndOnAgain)
{
    // Measured from the right edge: 130 pixels, then the setting, user and warning pictures, then
    // half the sound picture to reach its middle.
    const int x = window->width() - 130 - images.setting.width() - images.user.width() - images.alarm_warning.width() -
                  images.alarm_voice_on.width() / 2;
    const QPoint voice(x, Program().Top + 5 + images.alarm_voice_on.height() / 2);
    ASSERT_TRUE(Program().AlarmSoundOn);
    Press(voice);
    EXPECT_FALSE(Program().AlarmSoundOn);
    Press(voice);
    EXPECT_TRUE(Program().AlarmSoundOn);
}

// The count stays on its badge's red pill, "99+" too: no text pixel falls left or right of the pill.
TEST_F(TitleBarTest, TheEventCountStaysOnItsBadge)
{
    // One picture short of the sound switch, which gives the badge's left edge.
    const int x = window->width() - 130 - images.setting.width() - images.user.width() - images.alarm_warning.width();
    const QRect badge(x, Program().Top + 5, images.alarm_warning.width(), images.alarm_warning.height());
    const int kept = Program().EventUnhandled;
    // One digit, two digits and a count above 99, the last being the widest text.
    for (int events : {7, 42, 150}) {
        SCOPED_TRACE(events);
        Program().EventUnhandled = events;
        window->repaint();
        const QImage strip = window->grab(badge).toImage();
        // The pill covers columns 2 to 22 of 24, scaled to the grabbed image: 24 pixels give 2 and
        // 22, while 48 on a double-density screen give 4 and 44.
        const int pillLeft = strip.width() * 2 / 24, pillRight = strip.width() * 22 / 24;
        int outside = 0, inside = 0;
        for (int py = 0; py < strip.height(); ++py)
            for (int px = 0; px < strip.width(); ++px) {
                const QColor c = strip.pixelColor(px, py);
                // Text counts as white when all three channels reach 200; the red pill fails on
                // green and blue.
                if (c.red() < 200 || c.green() < 200 || c.blue() < 200)
                    continue;   // not the text's white
                (px < pillLeft || px >= pillRight ? outside : inside) += 1;
            }
        EXPECT_GT(inside, 0) << "the count is drawn";
        EXPECT_EQ(outside, 0);
    }
    Program().EventUnhandled = kept;
}

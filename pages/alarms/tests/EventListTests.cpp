// The event list and the unhandled-event indicator on real event records and a real store.
#include "AlarmStoreFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "CAlarmEventDialog.h"
#include "CEventWidget.h"
#include "app/EVENT_INFO.h"
#include "testsupport/QtEventWait.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CPortTable.h"

namespace {

// Runs the event page on the store fixture. The event counters are global, so they are zeroed
// before the page is built and again once it is gone; without that, the totals a test expects
// would include rows of the test before.
class EventList : public AlarmStoreFixture {
protected:
    void SetUp() override
    {
        AlarmStoreFixture::SetUp();
        ResetCounters();
        // The pictures come from the staged folder named by the environment. The indicator's
        // expected size of 96 by 72 further down depends on it.
        CGlobalContext::GetInstance()->ResourcePath = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + "/ResourcesBlank";
        page = std::make_unique<CEventWidget>();
        // Shown, so that a row's done button has its place to be clicked at.
        page->resize(1200, 700);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        ResetCounters();
        AlarmStoreFixture::TearDown();
    }
    static void ResetCounters()
    {
        CGlobalContext* c = CGlobalContext::GetInstance();
        c->EventTotal = c->EventHandled = c->EventUnhandled = 0;
    }
    // Makes a record without telling the page about it. A device of 0 means the fixture's own
    // device. The time grows with the id, so a later event also has a later time.
    long NewEvent(int type, uint32_t device = 0, int channel = 0)
    {
        EVENT_INFO* event = CGlobalContext::GetInstance()->NewEventInfo();
        event->DevID = device ? device : devId;
        event->Channel = uint8_t(channel);
        event->Type = uint8_t(type);
        event->IsAlarm = 1;
        event->Time = LocalTime(2026, 12, 14, 8, 0, 0) + event->ID;
        return long(event->ID);
    }
    // Called on the GUI thread, where the row appears at once; that is why tests can check the
    // table without running the event loop.
    long Insert(int type = 1)
    {
        const long id = NewEvent(type);
        page->slot_InsertAlarmInfo(id);
        return id;
    }
    CPortTable* Table() const { return page->Table(); }
    QString Cell(int row, int column) const { return Table()->item(row, column)->text(); }
    // A click on the row's done button, where the table draws it.
    void ClickDone(int row) const
    {
        // The button is drawn by the table and is no widget of its own, so the click goes to the
        // viewport at the rectangle the page reports. The row has to be in view for that.
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, page->DoneButtonRect(row).center());
    }
    void Check(int row) { Table()->item(row, CEventWidget::ColCheck)->setCheckState(Qt::Checked); }
    static QString Counts(int total, int handled, int unhandled)
    {
        return QString("Total %1 records. Handled: %2, Unhandled: %3").arg(total).arg(handled).arg(unhandled);
    }

    std::unique_ptr<CEventWidget> page;
};

TEST_F(EventList, ARowShowsTheEventNewestOnTop)
{
    Insert(1);
    // Channel 2 counted from 0 appears as "Channel 3". The person reads "N/A" until the row is
    // handled.
    const long second = NewEvent(3, 0, 2);
    page->slot_InsertAlarmInfo(second);
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(page->EventId(0), uint32_t(second));
    EXPECT_EQ(Cell(0, CEventWidget::ColType), "Video lost");
    EXPECT_EQ(Cell(0, CEventWidget::ColDevice), "Gate");
    EXPECT_EQ(Cell(0, CEventWidget::ColChannel), "Channel 3");
    EXPECT_EQ(Cell(0, CEventWidget::ColPerson), "N/A");
    EXPECT_EQ(Cell(1, CEventWidget::ColType), "Motion");
    EXPECT_EQ(page->CountLabel()->text(), Counts(2, 0, 2));
}

TEST_F(EventList, TypesItDoesNotNameShowEmptyAndAnUnnamedDeviceByItsAddress)
{
    const int bare = AddDevice("", "10.0.0.9");
    ASSERT_GT(bare, 0);
    for (int type : {9, 10}) {
        // The newest event goes on top, so row 0 is the one just inserted in each round.
        page->slot_InsertAlarmInfo(NewEvent(type, uint32_t(bare)));
        EXPECT_EQ(Cell(0, CEventWidget::ColType), "") << type;
        EXPECT_EQ(Cell(0, CEventWidget::ColDevice), "10.0.0.9");
    }
}

TEST_F(EventList, AnEventWithoutRecordOrDeviceIsNotListedNorCounted)
{
    // The first id has no record at all; the second has a record whose device is not in the store.
    // Both are dropped before the counters are touched.
    page->slot_InsertAlarmInfo(999999);
    page->slot_InsertAlarmInfo(NewEvent(1, devId + 100));
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(CGlobalContext::GetInstance()->EventTotal, 0);
}

TEST_F(EventList, EventsHeldWhileRefreshIsStoppedComeInArrivalOrder)
{
    page->StopRefreshBox()->setChecked(true);
    // The three are initialised from left to right, so a is the oldest and c the newest.
    const long a = Insert(), b = Insert(), c = Insert();
    EXPECT_EQ(Table()->rowCount(), 0);
    page->StopRefreshBox()->setChecked(false);
    ASSERT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(page->EventId(0), uint32_t(c));
    EXPECT_EQ(page->EventId(1), uint32_t(b));
    EXPECT_EQ(page->EventId(2), uint32_t(a));
    EXPECT_EQ(page->CountLabel()->text(), Counts(3, 0, 3));
}

TEST_F(EventList, ARowIsHandledOnceByItsButtonOrTheHandleButton)
{
    // Handling a row writes the current user into it, so the name is set before the first click.
    store->SetCurrentUserName("admin");
    Insert();
    Insert();
    Check(1);
    ClickDone(1);
    EXPECT_FALSE(page->DoneButtonEnabled(1));
    EXPECT_EQ(Table()->currentRow(), 1) << "the clicked row is selected";
    EXPECT_EQ(Cell(1, CEventWidget::ColPerson), "admin");
    EXPECT_FALSE(Table()->item(1, CEventWidget::ColRemark)->flags() & Qt::ItemIsEditable) << "the remark is kept";
    EXPECT_TRUE(Table()->item(0, CEventWidget::ColRemark)->flags() & Qt::ItemIsEditable);
    // The only ticked row, row 1, has already been handled by its own button, so this click
    // changes nothing and the count stays at one handled. Once row 0 is ticked, the same button
    // handles it.
    QTest::mouseClick(page->HandleButton(), Qt::LeftButton);
    EXPECT_EQ(page->CountLabel()->text(), Counts(2, 1, 1));
    Check(0);
    QTest::mouseClick(page->HandleButton(), Qt::LeftButton);
    EXPECT_EQ(page->CountLabel()->text(), Counts(2, 2, 0));
}

TEST_F(EventList, TheHeaderBoxFollowsTheRowBoxes)
{
    for (int n = 0; n < 5; ++n)
        Insert();
    Check(1);
    Check(3);
    // 1 means that some rows are ticked and 2 that all are, the same numbers Qt uses for partially
    // checked and checked.
    EXPECT_EQ(page->Header()->CheckState(), 1);
    for (int row = 0; row < 5; ++row)
        Check(row);
    EXPECT_EQ(page->Header()->CheckState(), 2);
}

TEST_F(EventList, PastTheLimitTheOldestHandledRowsGoFirstThenTheOldest)
{
    const long oldest = Insert();
    const long handledOld = Insert();
    const long handledNew = Insert();
    // After three insertions row 0 is the newest. The newer row is handled first on purpose: the
    // order of removal then shows that age in the list decides, not the time of handling.
    ClickDone(0);   // handledNew
    ClickDone(1);   // handledOld
    for (int n = 3; n < CEventWidget::kMaxEvents; ++n)
        Insert();
    ASSERT_EQ(Table()->rowCount(), CEventWidget::kMaxEvents);
    auto listed = [&](long id) {
        for (int row = 0; row < Table()->rowCount(); ++row)
            if (page->EventId(row) == uint32_t(id))
                return true;
        return false;
    };
    // The list is full, so each further event pushes out exactly one row, and the next lines
    // follow which one.
    Insert();
    EXPECT_EQ(Table()->rowCount(), CEventWidget::kMaxEvents) << "never emptied at once";
    EXPECT_FALSE(listed(handledOld)) << "the oldest handled row goes first";
    EXPECT_TRUE(listed(handledNew));
    EXPECT_TRUE(listed(oldest));
    Insert();
    EXPECT_FALSE(listed(handledNew));
    EXPECT_TRUE(listed(oldest));
    Insert();
    EXPECT_FALSE(listed(oldest)) << "no handled row is left: the oldest goes";
    // The counters follow the rows: with both handled rows gone, the handled count is back at 0
    // and the total stays at the limit.
    EXPECT_EQ(page->CountLabel()->text(), Counts(CEventWidget::kMaxEvents, 0, CEventWidget::kMaxEvents));
}

// As the main window's pump brings them: from another thread, far more than the list holds, faster than
// the page takes them. The page ends with the newest kMaxEvents rows, the last one on top, each counted.
TEST_F(EventList, AStormFromAnotherThreadEndsWithTheNewestRowsCountedOnce)
{
    constexpr int kEvents = CEventWidget::kMaxEvents * 2 + 100;
    uint32_t last = 0;
    std::thread pump([&] {
        for (int n = 0; n < kEvents; ++n) {
            last = uint32_t(NewEvent(n % 2 ? 1 : 3, 0, n % 16));
            page->slot_InsertAlarmInfo(long(last));
        }
    });
    // The GUI thread waits here without running events, so the slot must return to the other
    // thread without waiting for the page. The events are still pending after the join, and last
    // can be read without a lock.
    pump.join();
    ASSERT_TRUE(WaitWithEvents([&] { return page->EventId(0) == last; }, 10000));
    ASSERT_EQ(Table()->rowCount(), CEventWidget::kMaxEvents);
    // Ids are consecutive, as nothing else creates events meanwhile, so row r must hold last - r.
    // A gap or a duplicate would shift the rows below it.
    for (int row : {1, 100, CEventWidget::kMaxEvents - 1})
        EXPECT_EQ(page->EventId(row), last - uint32_t(row)) << "newest first, none missing, at row " << row;
    EXPECT_EQ(Cell(0, CEventWidget::ColChannel), QString("Channel %1").arg((kEvents - 1) % 16 + 1));
    EXPECT_EQ(page->CountLabel()->text(), Counts(CEventWidget::kMaxEvents, 0, CEventWidget::kMaxEvents));
    // The rows of a batch take clicks as those inserted one by one.
    ClickDone(2);
    EXPECT_TRUE(page->IsHandled(2));
    EXPECT_EQ(page->CountLabel()->text(), Counts(CEventWidget::kMaxEvents, 1, CEventWidget::kMaxEvents - 1));
}

// A storm at 1,000 a second moves the list several times a second but no more than its pace allows:
// each taking repaints every shown row.
TEST_F(EventList, AStormIsTakenAtItsPaceNotAtEveryFrame)
{
    int takings = 0;
    // The model reports each insertion as one signal however many rows it brings, so this counts
    // takings and not events.
    QObject::connect(Table()->model(), &QAbstractItemModel::rowsInserted, [&] { ++takings; });
    // Atomic because the GUI thread polls it while the other thread is still running; last needs
    // no such care, being read after the join.
    std::atomic<bool> done{false};
    uint32_t last = 0;
    QElapsedTimer storm;
    storm.start();
    std::thread pump([&] {
        for (int n = 0; n < 1500; ++n) {
            last = uint32_t(NewEvent(1, 0, n % 16));
            page->slot_InsertAlarmInfo(long(last));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = true;
    });
    // Unlike in the test before, events are processed while the storm goes on, so the page can
    // take rows in the middle of it.
    WaitWithEvents([&] { return done.load(); }, 30000);
    pump.join();
    ASSERT_TRUE(WaitWithEvents([&] { return page->EventId(0) == last; }, 10000));
    const qint64 lasted = storm.elapsed();
    EXPECT_GE(takings, 2) << "the list stood still through the storm";
    // At most one taking fits into each interval of kStormTakingMs, with two more allowed for the
    // ends. The time includes the wait for the last row, as a taking may still fall into it.
    EXPECT_LE(takings, lasted / CEventWidget::kStormTakingMs + 2) << "over " << lasted << " ms";
}

// While refreshing is stopped, more events than the list holds wait; unchecked, the newest are listed.
TEST_F(EventList, HeldBackEventsBeyondTheLimitLeaveTheNewestListed)
{
    const long before = Insert();
    page->StopRefreshBox()->setChecked(true);
    long newest = 0;
    for (int n = 0; n < CEventWidget::kMaxEvents + 50; ++n)
        newest = Insert();
    // Only the row from before the stop is listed; the 50 events beyond the limit are waiting with
    // the rest.
    EXPECT_EQ(Table()->rowCount(), 1);
    page->StopRefreshBox()->setChecked(false);
    ASSERT_EQ(Table()->rowCount(), CEventWidget::kMaxEvents);
    EXPECT_EQ(page->EventId(0), uint32_t(newest));
    // With consecutive ids, a full list ends kMaxEvents - 1 below the newest. The row listed
    // before the stop is older than that and has to go too.
    EXPECT_EQ(page->EventId(CEventWidget::kMaxEvents - 1), uint32_t(newest - CEventWidget::kMaxEvents + 1));
    EXPECT_NE(page->EventId(CEventWidget::kMaxEvents - 1), uint32_t(before));
    EXPECT_EQ(page->CountLabel()->text(), Counts(CEventWidget::kMaxEvents, 0, CEventWidget::kMaxEvents));
}

TEST_F(EventList, TheIndicatorCountsAndBlinksOnlyWhileEventsWait)
{
    CAlarmEventDialog indicator;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // 99 is the largest number shown as it is; from 100 on the label reads "99+".
    struct { int unhandled; const char* text; } counts[] = {{0, "0"}, {99, "99"}, {100, "99+"}};
    for (const auto& c : counts) {
        context->EventUnhandled = c.unhandled;
        indicator.UpdateAlarmNum();
        EXPECT_EQ(indicator.CountLabel()->text(), c.text);
    }
    context->EventUnhandled = 0;
    // Tick is called directly, so the test does not wait for a timer. With nothing unhandled, the
    // picture stays on the first one; with an event waiting, each tick swaps it.
    indicator.Tick();
    indicator.Tick();
    EXPECT_TRUE(indicator.BlinkState()) << "rests on the first picture";
    context->EventUnhandled = 1;
    indicator.Tick();
    EXPECT_FALSE(indicator.BlinkState());
    indicator.Tick();
    EXPECT_TRUE(indicator.BlinkState());
    EXPECT_EQ(indicator.size(), QSize(96, 72)) << "sized to its staged picture";
}

TEST_F(EventList, TheIndicatorIsDraggedOnlyByItsTopBand)
{
    CAlarmEventDialog indicator;
    indicator.move(200, 200);
    indicator.show();
    // The position is read back after showing, since the window system may place the window
    // elsewhere than asked.
    const QPoint start = indicator.pos();
    // At y = 60 of 72 the press is below the band, so the move that follows must not shift the
    // window.
    QTest::mousePress(&indicator, Qt::LeftButton, Qt::NoModifier, QPoint(10, 60));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 65), QPointF(indicator.mapToGlobal(QPoint(40, 65))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&indicator, &move);
    QTest::mouseRelease(&indicator, Qt::LeftButton, Qt::NoModifier, QPoint(40, 65));
    EXPECT_EQ(indicator.pos(), start);
    QTest::mousePress(&indicator, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The pointer goes from (10, 10) to (40, 30), so the window has to move by (30, 20). The event
    // carries the global position and the held left button, as a real drag would.
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 30), QPointF(indicator.mapToGlobal(QPoint(40, 30))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&indicator, &drag);
    QTest::mouseRelease(&indicator, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(indicator.pos(), start + QPoint(30, 20));
}

}  // namespace

// The day bar, the time-section dialog, the week and the channel list on their files.
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <string>

#include "CChannelItem.h"
#include "CChannelWidget.h"
#include "CRecordTable.h"
#include "CRecordTimeWidget.h"
#include "CTimeSect.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupPeriod.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "CXmlBackupWeek.h"
#include "RecordPlanFixture.h"

namespace {

// Writes each used slot as begin-end/type with a trailing space, 20 characters for a one-digit
// type, and skips slots of type 0. Slot order is kept, so comparisons also check the order of
// periods. `day` must have kSlots entries, and a day without periods gives an empty string.
std::string Text(const TIME_SECTION* day)
{
    std::string out;
    for (int i = 0; i < CRecordSections::kSlots; ++i)
        if (day[i].Type != 0)
            out += QString::asprintf("%02d:%02d:%02d-%02d:%02d:%02d/%d ", day[i].BeginHour, day[i].BeginMin,
                                     day[i].BeginSec, day[i].EndHour, day[i].EndMin, day[i].EndSec, day[i].Type)
                       .toStdString();
    return out;
}

// A bar whose ruler starts at x = 10 and has 48 half-hours, so that pixel positions translate
// directly into times.
class DayBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(10 + 48 * 10, 100);   // cells of 10 pixels
        bar.m_nCurrentType = 4;
        bar.show();
    }
    // The middle of a half-hour cell: cell 3 is 10 + 30 + 5 = 45 and stands for 01:30 to 02:00.
    static int Mid(int cell) { return 10 + cell * 10 + 5; }
    // With equal positions this is a click. The move event is built by hand so that it reports the
    // left button as held.
    void Drag(int from, int to)
    {
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(from, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(to, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(to, 50));
    }
    CRecordTable bar;
};

// The steps share one bar, so each expected text builds on the steps before it and their order
// matters.
TEST_F(DayBar, ClicksAndDragsDrawAndEraseHalfHours)
{
    struct Step {
        const char* name;
        unsigned type;
        int from, to;
        const char* after;
    };
    // A drag to the right stops at the start of the cell it ends in: from cell 10 to cell 14 it
    // gives 05:00 to 07:00, four cells. The start at x = 530 lies past the ruler's end at 490 and
    // counts as 24:00, so dragging back to cell 44 fills from 22:00.
    const Step steps[] = {
        {"a click marks one half-hour", 4, Mid(3), Mid(3), "01:30:00-02:00:00/4 "},
        {"a second click clears it", 4, Mid(3), Mid(3), ""},
        {"right from cell 10 to inside 14", 4, Mid(10), Mid(14), "05:00:00-07:00:00/4 "},
        {"a touching drag joins", 4, Mid(14), Mid(16), "05:00:00-08:00:00/4 "},
        {"MD over Regular is its own period", 2, Mid(12), Mid(14), "05:00:00-08:00:00/4 06:00:00-07:00:00/2 "},
        {"erasing Regular inside leaves MD", 4, Mid(12), Mid(14), "05:00:00-06:00:00/4 06:00:00-07:00:00/2 07:00:00-08:00:00/4 "},
        {"left from beyond the ruler fills to 24:00", 1, 10 + 480 + 40, Mid(44), "05:00:00-06:00:00/4 06:00:00-07:00:00/2 07:00:00-08:00:00/4 22:00:00-24:00:00/1 "},
        {"type 0 changes nothing", 0, Mid(30), Mid(34), "05:00:00-06:00:00/4 06:00:00-07:00:00/2 07:00:00-08:00:00/4 22:00:00-24:00:00/1 "},
    };
    for (const Step& s : steps) {
        bar.m_nCurrentType = s.type;
        Drag(s.from, s.to);
        EXPECT_EQ(Text(bar.m_periods), s.after) << s.name;
    }
}

// The same two points as the rightward drag above, but five cells instead of four: going left,
// both the first cell (07:00 to 07:30) and the last (05:00 to 05:30) are included.
TEST_F(DayBar, DraggingLeftTakesTheCellUnderThePointer)
{
    Drag(Mid(14), Mid(10));
    EXPECT_EQ(Text(bar.m_periods), "05:00:00-07:30:00/4 ");
}

TEST_F(DayBar, ASeventhPeriodIsRefusedWithTheMessage)
{
    // Fills all six slots with half-hours two hours apart: 00:00 to 00:30, 02:00 to 02:30 and so
    // on up to 10:00 to 10:30.
    for (int i = 0; i < 6; ++i)
        bar.m_periods[i] = TIME_SECTION::Of(i * 7200, i * 7200 + 1800, 4);
    const std::string before = Text(bar.m_periods);
    bool told = false;
    // Queued before the drag, because the modal box runs its own event loop inside the drag and
    // the call would not return until the box is closed.
    AnswerNextModal([&](QWidget* box) { told = true, box->close(); });
    Drag(Mid(2), Mid(2));   // 01:00, touching no period
    EXPECT_TRUE(told);
    EXPECT_EQ(Text(bar.m_periods), before);
    told = false;
    AnswerNextModal([&](QWidget* box) { told = true, box->close(); });
    // Cell 4 is exactly the period from 02:00 to 02:30, and two pixels off its middle is still the
    // same cell.
    Drag(Mid(4) + 2, Mid(4) + 2);   // a second inside a period would split it into a seventh
    EXPECT_FALSE(told) << "a click on a covered half-hour takes it whole";
    // Cell 1 begins at 00:30, where the first period ends, so the two join to 00:00 to 01:00 and
    // no further slot is needed.
    Drag(Mid(1), Mid(1));   // next to the first period: it grows
    EXPECT_EQ(Text(bar.m_periods).substr(0, 20), "00:00:00-01:00:00/4 ");
}

// Only the first two rows are edited; the other four keep the times and empty type of a free slot.
// Each case gets a dialog of its own, so no state passes from one to the next.
TEST(TimeSectionDialog, OkChecksTurnsTheDaysEndAndMerges)
{
    struct Case {
        const char* name;
        QTime begin1, end1;
        int types1;   // bits of the boxes Regular 4, MD 2, Alarm 1
        QTime begin2, end2;
        int types2;
        bool accepted;
        const char* result;
    };
    // In the fourth case a mask of 6 is taken apart by type: MD from 08:00 to 12:00 joins MD from
    // 10:00 to 14:00, while Regular stays 08:00 to 12:00. In the last, both times lie in the
    // minute 23:59; if the end became 24:00:00 before the check, 23:59:40 would come before it and
    // the row would pass, so the refusal shows that the check comes first.
    const Case cases[] = {
        {"23:59 ends the day", QTime(8, 0), QTime(23, 59, 0), 4, QTime(0, 0), QTime(0, 0), 0, true, "08:00:00-24:00:00/4 "},
        {"23:58:59 stays", QTime(8, 0), QTime(23, 58, 59), 4, QTime(0, 0), QTime(0, 0), 0, true, "08:00:00-23:58:59/4 "},
        {"touching Regular joins", QTime(8, 0), QTime(12, 0), 4, QTime(12, 0), QTime(18, 0), 4, true, "08:00:00-18:00:00/4 "},
        {"Regular+MD then MD", QTime(8, 0), QTime(12, 0), 6, QTime(10, 0), QTime(14, 0), 2, true,
         "08:00:00-14:00:00/2 08:00:00-12:00:00/4 "},
        {"a begin after its end is refused even without type", QTime(10, 0), QTime(9, 0), 0, QTime(0, 0), QTime(0, 0), 0,
         false, ""},
        {"the entered times are tested", QTime(23, 59, 40), QTime(23, 59, 20), 4, QTime(0, 0), QTime(0, 0), 0, false, ""},
    };
    for (const Case& c : cases) {
        CTimeSect dialog;
        TIME_SECTION empty[CTimeSect::kSections];
        dialog.SetTimeSect(empty);
        dialog.SetCurrentDay(1);
        dialog.BeginEdit(0)->setTime(c.begin1);
        dialog.EndEdit(0)->setTime(c.end1);
        dialog.BeginEdit(1)->setTime(c.begin2);
        dialog.EndEdit(1)->setTime(c.end2);
        for (int t = 0; t < 3; ++t) {
            // 4 >> t gives 4, 2, 1 for t = 0, 1, 2, the bits in the order of the boxes.
            dialog.TypeBox(0, t)->setChecked(c.types1 & (4 >> t));
            dialog.TypeBox(1, t)->setChecked(c.types2 & (4 >> t));
        }
        bool told = false;
        AnswerNextModal([&](QWidget* box) { told = true, box->close(); });
        dialog.slot_onBtnOk();
        // An accepted case opens no box, so its queued answer is still waiting. It has to run
        // here, while `told` exists and before the next case queues another.
        QApplication::processEvents();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_EQ(told, !c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(Text(dialog.m_timeSect), c.result) << c.name;
    }
}

// A QTime ends before 24:00, so the edit shows 23:59:59 for a stored end of 86400. Pressing OK
// without a change must give back 24:00:00, or each visit to the dialog would cut the day's last
// second.
TEST(TimeSectionDialog, ADayEndingAt2400ShowsAsLastSecondAndComesBack)
{
    TIME_SECTION day[CTimeSect::kSections];
    // Type 5 is Regular (4) with Alarm (1), so the first and third boxes are ticked and the MD box
    // is not.
    day[0] = TIME_SECTION::Of(8 * 3600, 86400, 5);
    CTimeSect dialog;
    dialog.SetTimeSect(day);
    dialog.SetCurrentDay(0);
    EXPECT_EQ(dialog.EndEdit(0)->time(), QTime(23, 59, 59));
    EXPECT_TRUE(dialog.TypeBox(0, 0)->isChecked());
    EXPECT_FALSE(dialog.TypeBox(0, 1)->isChecked());
    EXPECT_TRUE(dialog.TypeBox(0, 2)->isChecked());
    dialog.slot_onBtnOk();
    EXPECT_EQ(Text(dialog.m_timeSect), "08:00:00-24:00:00/5 ");
    EXPECT_FALSE(dialog.DayBox(0)->isEnabled()) << "the current day cannot be unticked";
}

// The store's own form of a week: seven days of six periods each, some ending at 24:00:00.
class BackupWeek : public RecordPlanFixture {
protected:
    // Runs inside the fixture's SetUp before the store loads, so the tests find the file in place.
    void WriteFiles() override
    {
        CXmlBackupPeriodTimeManager week;
        // The result is not checked, since the new folder has no such file yet; the call gives the
        // manager the path that SaveFile writes to.
        week.LoadFile(tree.PathText("backupPeriod.xml").c_str());
        for (unsigned day = 0; day < 7; ++day) {
            CXmlBackupWeek* entry = week.AddWeek(day);
            for (unsigned i = 0; i < 6; ++i) {
                // Slots are four hours apart, and each day is shifted by its number in minutes, so
                // no two days are equal and a mix-up between them would show. Slot 1 of day 2
                // begins at 14400 + 120 seconds, 04:02:00.
                const int begin = int(i) * 4 * 3600 + int(day) * 60;
                // Slots 0 to 2 are Regular, 3 is MD, 4 is free and 5 is Alarm up to 24:00:00. The
                // free slot has times of its own, unlike the default 00:00:00 to 23:59:59, so
                // writing defaults in its place would change the file.
                entry->AddPeriod(i, 2, begin, i == 5 ? 86400 : begin + 1800, i < 3 ? 4 : i == 3 ? 2 : i == 4 ? 0 : 1);
            }
        }
        week.SaveFile();
        // Taken from the manager's own output, so the later comparison does not depend on a layout
        // written out by hand.
        m_written = ReadOrgFile("backupPeriod.xml");
    }
    QByteArray m_written;
};

TEST_F(BackupWeek, SaveWithoutAChangeWritesTheFileBackByteForByte)
{
    // The context is a singleton that outlives a test, so the starting value is set here rather
    // than assumed.
    CGlobalContext::GetInstance()->RecordPlanAlarmTypeIndex = 0;
    CRecordTimeWidget widget;
    EXPECT_TRUE(widget.TypeBox(0)->isChecked()) << "without a stored type Regular is ticked";
    // Day 2 is shifted by two minutes, which also shows that bar 2 received its own day and not
    // another.
    EXPECT_EQ(Text(widget.Bar(2)->m_periods).substr(0, 20), "00:02:00-00:32:00/4 ");
    QSignalSpy saved(&widget, &CRecordTimeWidget::sig_save);
    widget.SaveButton()->click();
    EXPECT_EQ(saved.count(), 1);
    ASSERT_FALSE(m_written.isEmpty());
    EXPECT_EQ(ReadOrgFile("backupPeriod.xml"), m_written);
    EXPECT_EQ(QSettings(tree.Path("Config.ini"), QSettings::IniFormat).value("Storage/RecordPlanAlarmTypeIndex").toInt(), 0);
}

// Despite its name, RecordPlanAlarmTypeIndex holds a type bit and not a box index: 2 selects box
// 1, MD, and clicking box 2 stores 1, Alarm.
TEST_F(BackupWeek, TheTypeBoxChoosesWhatTheBarsDrawAndIsSaved)
{
    CGlobalContext::GetInstance()->RecordPlanAlarmTypeIndex = 2;
    CRecordTimeWidget widget;
    EXPECT_TRUE(widget.TypeBox(1)->isChecked());
    EXPECT_EQ(widget.Bar(6)->m_nCurrentType, 2u);
    widget.TypeBox(2)->click();
    EXPECT_FALSE(widget.TypeBox(1)->isChecked());
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(widget.Bar(day)->m_nCurrentType, 1u) << day;
    widget.TypeBox(2)->click();
    EXPECT_TRUE(widget.TypeBox(2)->isChecked()) << "clicking the ticked box keeps it ticked";
    widget.SaveButton()->click();
    EXPECT_EQ(QSettings(tree.Path("Config.ini"), QSettings::IniFormat).value("Storage/RecordPlanAlarmTypeIndex").toInt(), 1);
    // Put back so that later tests in the same process do not start with Alarm selected.
    CGlobalContext::GetInstance()->RecordPlanAlarmTypeIndex = 0;
}

TEST_F(BackupWeek, TheDialogCopiesADayToTheTickedDaysAndCancelChangesNone)
{
    CRecordTimeWidget widget;
    const std::string monday = Text(widget.Bar(1)->m_periods);
    // The answer is queued before the click, because the click does not return until the modal
    // dialog has closed.
    AnswerNextModal([](QWidget* modal) { modal->close(); });
    widget.SetButton(3)->click();
    EXPECT_EQ(Text(widget.Bar(1)->m_periods), monday) << "closing the dialog changes no bar";

    AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CTimeSect*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The day whose button was pressed is already ticked when the dialog opens.
        EXPECT_TRUE(dialog->DayBox(3)->isChecked());
        TIME_SECTION one[CTimeSect::kSections];
        one[0] = TIME_SECTION::Of(9 * 3600, 10 * 3600, 4);
        // Replaces everything the dialog showed for day 3; the five untouched entries of `one`
        // clear the remaining rows.
        dialog->SetTimeSect(one);
        dialog->CopyAllBox()->click();
        dialog->slot_onBtnOk();
    });
    widget.SetButton(3)->click();
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(Text(widget.Bar(day)->m_periods), "09:00:00-10:00:00/4 ") << day;
    widget.SaveButton()->click();
    // A second manager reads the file from disk, so the check covers what was written and not what
    // the widget holds in memory.
    CXmlBackupPeriodTimeManager read;
    ASSERT_EQ(read.LoadFile(tree.PathText("backupPeriod.xml").c_str()), 0);
    for (unsigned day = 0; day < 7; ++day) {
        // An assertion that ends the test, since the lines below dereference the week.
        ASSERT_NE(read.GetWeek(day), nullptr);
        // The period and five free slots, stored as 0 to 86399 with type 0.
        ASSERT_EQ(read.GetWeek(day)->Periods().size(), 6u) << day;
        EXPECT_EQ(read.GetWeek(day)->GetPeriod(0)->m_end, 10 * 3600);
        EXPECT_EQ(read.GetWeek(day)->GetPeriod(5)->m_end, 86399);
    }
}

TEST_F(BackupWeek, AFileThatCannotBeWrittenIsNamedAndNotReportedAsSaved)
{
    // Built while the file is still readable, so that only the later save meets the obstacle.
    CRecordTimeWidget widget;
    QFile::remove(tree.Path("backupPeriod.xml"));
    // Opening a folder for writing fails even for a user whom file permissions do not stop, so the
    // test does not depend on the account it runs under.
    tree.MakeFolder("backupPeriod.xml");   // a folder where the file belongs
    QSignalSpy saved(&widget, &CRecordTimeWidget::sig_save);
    QString message;
    AnswerNextModal([&](QWidget* box) {
        // Collects the text of every label in the box, so the check does not depend on which of
        // them names the file.
        for (QLabel* label : box->findChildren<QLabel*>())
            message += label->text();
        box->close();
    });
    widget.SaveButton()->click();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(message.contains("backupPeriod.xml")) << message.toStdString();
}

class ChannelList : public RecordPlanFixture {
protected:
    void SetUp() override
    {
        // Must run first: it adds the device whose number the file below needs. The store has
        // already loaded by then, hence the separate LoadBackupFiles call.
        RecordPlanFixture::SetUp();
        const QByteArray id = QByteArray::number(devId);
        // Three entries for three outcomes: a port (type 3) that is shown and kept, a type 5 entry
        // that is shown but not written back, and an entry of device 99, which the store does not
        // have.
        tree.Write("backup.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager>"
                                 "<Maininfo Name=\"\" PacketTime=\"15\" Cover=\"0\" Reservetime=\"5\" Linkpackettime=\"1\">"
                                 "<Disk Diskid=\"2\" /></Maininfo><ChannelS>"
                                 "<Channel DevID=\"" + id + "\" ChannelNo=\"1\" Name=\"Port1\" channeltype=\"3\" />"
                                 "<Channel DevID=\"" + id + "\" ChannelNo=\"2\" Name=\"x\" channeltype=\"5\" />"
                                 "<Channel DevID=\"99\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />"
                                 "</ChannelS></BackupManager>\n");
        store->LoadBackupFiles();
    }
    // Returns the texts in tile order, so comparisons check the sequence too. A text counts
    // channels from 1, so ChannelNo 1 reads "NVR-Hall:2".
    QStringList TileTexts(const CChannelWidget& list) const
    {
        QStringList texts;
        for (CChannelItem* tile : list.Tiles())
            texts << tile->Text();
        return texts;
    }
};

TEST_F(ChannelList, StoredAddedAndDeletedChannelsAreSavedAsTheListShowsThem)
{
    CChannelWidget list;
    EXPECT_EQ(TileTexts(list), QStringList({"NVR-Hall:2", "NVR-Hall:3"})) << "the unknown device's entry has no tile";

    bool told = false;
    AnswerNextModal([&](QWidget* box) { told = true, box->close(); });
    list.AddChannel(devId, 1);   // the stored port blocks the video channel of the same number
    EXPECT_TRUE(told);
    // Number 0 is not taken, so a tile is added behind the stored ones; it is written below with
    // type 2 and the name Channel0.
    list.AddChannel(devId, 0);
    list.AddChannel(77, 0);      // no such device: nothing, no message
    EXPECT_EQ(TileTexts(list), QStringList({"NVR-Hall:2", "NVR-Hall:3", "NVR-Hall:1"}));

    QSignalSpy saved(&list, &CChannelWidget::sig_save);
    list.Save();
    EXPECT_EQ(saved.count(), 1);
    const QByteArray file = ReadOrgFile("backup.xml");
    const QByteArray id = QByteArray::number(devId);
    EXPECT_TRUE(file.contains("<Channel DevID=\"" + id + "\" ChannelNo=\"1\" Name=\"Port1\" channeltype=\"3\" />")) << file.constData();
    EXPECT_TRUE(file.contains("<Channel DevID=\"" + id + "\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />")) << file.constData();
    EXPECT_FALSE(file.contains("ChannelNo=\"2\"")) << "a type 5 entry is not written";
    EXPECT_FALSE(file.contains("DevID=\"99\""));
    EXPECT_TRUE(file.contains("<Disk Diskid=\"2\" />")) << "the disks stay";

    for (CChannelItem* tile : list.Tiles())
        tile->DeleteButton()->click();
    // Lets a removal that is deferred to the event loop finish before the tiles are counted.
    QApplication::processEvents();
    EXPECT_TRUE(list.Tiles().isEmpty());
    EXPECT_TRUE(ReadOrgFile("backup.xml").contains("ChannelS")) << "nothing is written before Save";
    // With no tile left, Save drops the whole ChannelS element instead of writing an empty one.
    list.Save();
    EXPECT_FALSE(ReadOrgFile("backup.xml").contains("ChannelS"));
}

}  // namespace

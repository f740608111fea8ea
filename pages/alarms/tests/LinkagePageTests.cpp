// The alarm linkage page on a real store: which event types a node offers, edits saved to
// alarmlink.xml and read back as written, and channels dropped on, moved and swapped between the
// preview grid's cells. In both skins its switches show whether they are on.
#include "AlarmStoreFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include <QApplication>
#include <QImage>

#include <cstdlib>

#include "CEventCfg.h"
#include "CGallerySkin.h"
#include "CLinkPolicyTable.h"

namespace {

// The page is built anew for each test on top of the store fixture, so a test starts with no node
// chosen and can look at the page, the store and the written file side by side.
class LinkagePage : public AlarmStoreFixture {
protected:
    void SetUp() override
    {
        AlarmStoreFixture::SetUp();
        page = std::make_unique<CEventCfg>();
    }
    // The page goes first, the reverse of SetUp, so that it does not outlive what the base fixture
    // has set up for it.
    void TearDown() override
    {
        page.reset();
        AlarmStoreFixture::TearDown();
    }
    QStringList Types() const
    {
        QStringList texts;
        for (int row = 0; row < page->EventList()->count(); ++row)
            texts << page->EventList()->item(row)->text();
        return texts;
    }
    // A channel item as the trees make them.
    static std::unique_ptr<QTreeWidgetItem> ChannelItem(uint32_t device, int channel, int kind = 2)
    {
        // The item belongs to no tree and the caller owns it, so it has to live through the drop
        // call that gets its bare pointer. The roles hold the channel, the device and the kind;
        // the default kind 2 is the one the policy table accepts as a video channel.
        auto item = std::make_unique<QTreeWidgetItem>();
        item->setData(0, Qt::UserRole + 1, channel);
        item->setData(0, Qt::UserRole + 2, device);
        item->setData(0, Qt::UserRole + 3, kind);
        return item;
    }
    // A table gives null for a cell that has no item, so a test checks the row count before it
    // reads a cell.
    QString Cell(int row, int column) const { return page->PolicyTable()->item(row, column)->text(); }
    QString FilePath() const { return files.Org() + "/alarmlink.xml"; }

    std::unique_ptr<CEventCfg> page;
};

// The channel type alone picks the list here: 2 gives the device's own faults, 1 the alarm input,
// 0 the video events. The lists are compared with their order, which other tests rely on when they
// choose a type by row.
TEST_F(LinkagePage, EachNodeKindOffersItsOwnEventTypes)
{
    EXPECT_FALSE(page->ListPane()->isEnabled()) << "no node chosen yet";
    struct { int channel, channelType; QStringList types; } cases[] = {
        {0, 2, {"Disk full", "Disk error", "Device disconnected"}},
        {1, 1, {"Alarm input"}},
        {2, 0, {"Motion", "Video shelter", "Video lost", "Video analysis", "Face", "Human", "Vehicle", "Sound detection",
                "Flame", "Electric bike", "Helmet", "Loitering", "Licence plate"}},
    };
    for (const auto& c : cases) {
        page->slot_currentCHNNL(int(devId), c.channel, c.channelType);
        EXPECT_EQ(Types(), c.types) << c.channelType;
        EXPECT_NE(store->GetAlarmLinkStore()->GetDevice(devId, c.channel, c.channelType), nullptr)
            << "the node has a record in the store";
    }
    page->slot_disable();
    EXPECT_FALSE(page->ListPane()->isEnabled());
}

// Saving with no node chosen must not even create the file. After that a node is chosen and its
// first type read without an edit, so the values seen are the defaults.
TEST_F(LinkagePage, AFreshTypeShowsTheDefaultsAndSaveBeforeAnyNodeWritesNothing)
{
    page->slot_btnSaveclick();
    EXPECT_FALSE(QFile::exists(FilePath()));
    page->slot_currentCHNNL(int(devId), 0, 0);
    const AlarmLinkConfig* config = page->Current();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(page->OpenButton()->isChecked());
    EXPECT_FALSE(page->RecordBox()->isChecked());
    EXPECT_EQ(page->AfterTime()->currentText(), "60");
    EXPECT_EQ(config->WndCount, 4);
    EXPECT_EQ(page->PolicyTable()->rowCount(), 0);
    // The default period runs to the last second of the day: 23 * 3600 + 59 * 60 + 59 = 86399.
    EXPECT_EQ(config->Schedule[3][0].End(), 86399);
}

TEST_F(LinkagePage, EditsAreSavedAndReadBackAsWritten)
{
    page->slot_currentCHNNL(int(devId), 1, 0);
    page->EventList()->setCurrentRow(2);   // video lost
    page->OpenButton()->click();
    page->SoundButton()->click();
    page->RecordBox()->setChecked(true);
    page->AfterTime()->setCurrentText("100");
    EXPECT_TRUE(page->IsMarked(2)) << "the mark follows the open switch";
    auto item = ChannelItem(devId, 3);
    // Cells count from 0, so 6 is the seventh cell. Only the cell is given; the stay time 20 and
    // stream 2 checked below are what the table fills in for a new policy.
    page->Policies()->slot_DragEvent(item.get(), 6);
    // This period is written straight into the page's current record and not through a widget, so
    // it reaches the file only if saving uses that same record.
    page->Current()->Schedule[2][0] = {7, 0, 0, 9, 30, 15};
    page->slot_btnSaveclick();
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept for the comparison at the end, where a second save of the reread data
    // must give the same ones.
    const QByteArray written = file.readAll();
    file.close();

    XMLAlarmLink reread;
    ASSERT_EQ(reread.Load(FilePath().toUtf8().constData()), 0);
    const AlarmLinkDevice* record = reread.GetDevice(devId, 1, 0);
    ASSERT_NE(record, nullptr);
    // The stored type number is not the row: Video lost is row 2 in the list and type 3 in the
    // record, as Motion is row 0 and type 1.
    AlarmLinkConfig* lost = record->GetConfig(3);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->Open, 1);
    EXPECT_EQ(lost->Sound, 1);
    EXPECT_EQ(lost->AlarmRecord, 1);
    EXPECT_EQ(lost->TimeAfter, 100);
    EXPECT_EQ(lost->Schedule[2][0].End(), 9 * 3600 + 30 * 60 + 15);
    AlarmLinkPolicy policy;
    ASSERT_EQ(lost->GetPolicy(devId, 3, policy), 0);
    EXPECT_EQ(policy.window, 6);
    EXPECT_EQ(policy.stayTime, 20);
    EXPECT_EQ(policy.Stream, 2);
    EXPECT_NE(record->GetConfig(1), nullptr) << "a type only looked at is stored with its defaults";
    const QString again = files.Org() + "/again.xml";
    ASSERT_EQ(reread.Save(again.toUtf8().constData()), 0);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), written) << "what was read writes back byte for byte";

    // Unsaved changes are gone once the node is chosen again.
    page->SoundButton()->click();
    // Sound was saved as on and the click has just turned it off. Going to channel 2 and back
    // makes the page show channel 1 from the stored data again, so the switch must be on.
    page->slot_currentCHNNL(int(devId), 2, 0);
    page->slot_currentCHNNL(int(devId), 1, 0);
    page->EventList()->setCurrentRow(2);
    EXPECT_TRUE(page->SoundButton()->isChecked());
}

TEST_F(LinkagePage, DroppedChannelsFillSortedRowsAndCellDragsMoveOrSwapThem)
{
    page->slot_currentCHNNL(int(devId), 0, 0);
    CLinkPolicyTable* table = page->Policies();
    // Channels count from 0 and are shown from 1: two is channel 1 and shows as "2", three is
    // channel 2 and shows as "3". The last item has kind 1, a device, which the table must refuse.
    auto two = ChannelItem(devId, 1), three = ChannelItem(devId, 2), device = ChannelItem(devId, 0, 1);
    table->slot_DragEvent(device.get(), 0);
    EXPECT_EQ(page->PolicyTable()->rowCount(), 0) << "only video channels are taken";
    // The drops go to cell 5 first and cell 1 second, yet the rows come out by cell: row 0 shows
    // window 2 with channel 3, row 1 shows window 6 with channel 2.
    table->slot_DragEvent(two.get(), 5);
    table->slot_DragEvent(three.get(), 1);
    ASSERT_EQ(page->PolicyTable()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "2");
    EXPECT_EQ(Cell(0, 2), "3");
    EXPECT_EQ(Cell(1, 0), "6");
    EXPECT_EQ(Cell(1, 1), "Gate");
    EXPECT_EQ(Cell(1, 3), "None");
    EXPECT_EQ(Cell(1, 4), "Sub Stream");
    EXPECT_EQ(Cell(1, 5), "20");

    table->slot_ChangeWnd(1, 5);   // swap
    AlarmLinkPolicy policy;
    ASSERT_EQ(page->Current()->GetPolicy(devId, 1, policy), 0);
    EXPECT_EQ(policy.window, 1);
    ASSERT_EQ(page->Current()->GetPolicy(devId, 2, policy), 0);
    EXPECT_EQ(policy.window, 5);
    EXPECT_EQ(Cell(0, 2), "2");
    // Channel 2 sits in cell 5 after the swap and goes to cell 9, shown as 10. It stays in row 1,
    // because channel 1 in cell 1 still sorts before it.
    table->slot_ChangeWnd(5, 9);   // move to an empty cell
    EXPECT_EQ(Cell(1, 0), "10");
    // Neither cell holds a channel, so the drag must change nothing.
    table->slot_ChangeWnd(20, 30);
    EXPECT_EQ(page->PolicyTable()->rowCount(), 2);

    // Channel 2 already has a policy in cell 9, so this drop moves it and also pushes channel 1
    // out of cell 1. Two rows become one.
    table->slot_DragEvent(three.get(), 1);   // onto the cell of another channel: replaces it
    EXPECT_EQ(page->PolicyTable()->rowCount(), 1);
    EXPECT_NE(page->Current()->GetPolicy(devId, 1, policy), 0) << "the replaced channel's policy is gone";
    table->RemovePolicyRow(0);
    EXPECT_FALSE(page->Current()->HasPolicies());
}


// The parameter is an index into CGallerySkin::kSkins. The page is not part of this fixture,
// because each test must apply the skin before it builds the page.
class LinkageSkin : public AlarmStoreFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LinkageSkin, EachSwitchLooksDifferentOnAndOff)
{
    // The stage folder comes from the environment, and without it the test fails instead of
    // passing unseen.
    const char* stage = std::getenv("RURIVI_STAGE");
    ASSERT_NE(stage, nullptr);
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::Use(QString::fromLocal8Bit(stage), skin);
    CEventCfg page;
    page.resize(1200, 800);
    page.show();
    for (const char* name : {"btnOpen", "btnEmap", "btnPicture", "btnSound"}) {
        auto* button = page.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // Both pictures come from the same button at the same size, with only the checked state
        // changed between them, so a skin that draws both states alike fails.
        button->setChecked(false);
        const QImage off = button->grab().toImage();
        button->setChecked(true);
        const QImage on = button->grab().toImage();
        EXPECT_NE(on, off) << name << " in " << skin.folder;
    }
    // The style sheet belongs to the application and outlives the page, so it is cleared for the
    // tests that run after this one.
    qApp->setStyleSheet(QString());
}

// Each event type's name shows in its row: the row drawn with its name differs from the row drawn
// without it, in the part left of the row's mark.
TEST_P(LinkageSkin, EachEventTypeRowShowsItsName)
{
    const char* stage = std::getenv("RURIVI_STAGE");
    ASSERT_NE(stage, nullptr);
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::Use(QString::fromLocal8Bit(stage), skin);
    CEventCfg page;
    page.resize(1200, 800);
    page.show();
    page.slot_currentCHNNL(int(devId), 2, 0);
    QListWidget* list = page.EventList();
    ASSERT_EQ(list->count(), 13);
    // No row stays current, so a highlight cannot be what makes the two pictures differ.
    page.slot_currentRowChanged(-1);
    list->setCurrentRow(-1);
    const QImage with = list->grab().toImage();
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
        // Only the text is taken away and the items stay, so rows and marks remain for the second
        // picture. The names are kept for the failure message.
        list->item(row)->setText(QString());
    }
    const QImage without = list->grab().toImage();
    ASSERT_EQ(with.size(), without.size());
    // Item rectangles are relative to the viewport, while the picture covers the whole list with
    // its frame, so they are shifted by the viewport's place in it.
    const QPoint offset = list->viewport()->mapTo(list, QPoint(0, 0));
    for (int row = 0; row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row)).translated(offset).adjusted(0, 0, -40, 0);
        // QImage::copy takes a null rectangle as the whole image, which would let another row's
        // change pass for this one.
        ASSERT_FALSE(rect.isEmpty()) << row;
        EXPECT_NE(with.copy(rect), without.copy(rect)) << names[row].toStdString() << " does not show in " << skin.folder;
    }
    qApp->setStyleSheet(QString());
}

// Each LinkageSkin test runs once for index 0 and once for index 1; a skin added to the table is
// tested only when its index is added here.
INSTANTIATE_TEST_SUITE_P(BothSkins, LinkageSkin, ::testing::Values(0, 1));

}  // namespace

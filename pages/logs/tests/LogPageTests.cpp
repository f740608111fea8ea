// The log page on a log database of a million rows in each log: searches, paging, the device list and
// the export, offscreen, with the English texts a user reads.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <QXmlStreamReader>

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CLogDatabase.h"
#include "CLogExportFile.h"
#include "CLogTime.h"
#include "CLogWidget.h"
#include "ModalAnswers.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CPortTable.h"
#include "widgets/CTurePageWidget.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// Rows are numbered from 0 to 999999 in both logs, and row r is stamped kBase + r seconds, so the
// tests turn a row number into a time by adding.
constexpr int kRows = 1000000;
// Inside the 30 days the purge thread keeps; a million seconds are under twelve days.
const uint32_t kBase = uint32_t(QDateTime(QDate::currentDate().addDays(-15), QTime(0, 0, 0)).toSecsSinceEpoch());
// Must differ from the ids AddDevice hands out. Its rows are found by a search but match no device
// in the store.
constexpr int kGoneDevice = 999;
// Alarm codes the rows cycle through; 9 has no text. Row r belongs to the gate when r % 3 is 0, to
// the unnamed yard device when it is 1, and to a device the store no longer holds when it is 2.
const int kCodes[] = {1, 3, 0, 9, 7, 18};

// Both lists run in the order of the attributes in the file, so a test can check the column order
// as well as the contents.
struct ExportedRow {
    QStringList names;
    QStringList values;
};

// The export file read back by Qt's own XML parser, independent of the writer.
bool ReadExport(const QString& path, std::vector<ExportedRow>* rows)
{
    // Appends to the rows it is given without clearing them; a caller that reads twice has to
    // empty the list in between.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The root and the row elements differ only in the case of their first letter, and the
        // comparison is case sensitive.
        if (xml.name() == QLatin1String("Loginfo")) {
            root = true;
        } else if (xml.name() == QLatin1String("loginfo")) {
            ExportedRow row;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                row.names << attribute.name().toString();
                row.values << attribute.value().toString();
            }
            rows->push_back(row);
        }
    }
    // atEnd() also becomes true on a parse error, so hasError() is needed to tell a broken file
    // from a complete one.
    return root && !xml.hasError();
}

// The store and the filled database are made once for the whole suite, because two million inserts
// are slow; the page is new for each test. A test that changes the store must put it back, or the
// tests after it see the change.
class LogPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new StoreTestTree;
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore* store = COrgDataStore::GetInstance();
        // The user name selects the log tables, so it has to be the "Operator" that FillLogs
        // writes for. FillLogs creates no tables itself and therefore runs after LoadAll.
        store->SetCurrentUserName("Operator");
        store->LoadAll();
        ORG_INFO org;
        org.OrgID = 0;
        store::CopyTextField(org.OrgName, "Hall");
        orgId = store->AddOrg(org);
        gate = AddDevice("Gate", "10.0.0.7");
        // Left without a name on purpose: the page then has to list it by its address.
        yard = AddDevice("", "10.0.0.8");
        FillLogs();
    }
    static void TearDownTestSuite()
    {
        // The store goes first, while the folder tree it worked in still exists.
        COrgDataStore::ReleaseInstance();
        delete tree;
        tree = nullptr;
    }
    void SetUp() override
    {
        page = std::make_unique<CLogWidget>();
        page->resize(1000, 600);
        // The page has to be really shown, as isVisible() on a child is false while its parents
        // are hidden.
        page->show();
    }
    void TearDown() override
    {
        // After the page is gone, any box still recorded fails the test, so each test has to take
        // the messages it causes.
        page.reset();
        EXPECT_EQ(answers.Take(), QStringList()) << "a message that no test looked at";
    }

    // Returns the id the store gives the device. It reads orgId, so the organisation must have
    // been added before.
    static int AddDevice(const char* name, const char* address)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, address);
        device.OrgID = orgId;
        device.TotalChannel = 4;
        return COrgDataStore::GetInstance()->AddDevice(&device, false);
    }
    static int AlarmDevice(int row)
    {
        // For example 198 % 3 is 0 and gives the gate, 199 gives the yard device, and 200 gives
        // the gone device.
        const int pick = row % 3;
        return pick == 0 ? gate : pick == 1 ? yard : kGoneDevice;
    }
    // One row a second in both logs, written in time order, through one transaction of the test's own.
    static void FillLogs()
    {
        const QString name = QStringLiteral("log-page-fill");
        {
            // A connection name of its own keeps this apart from other connections in the process.
            // The inner scope ends the queries and the handle before removeDatabase, which
            // requires that nothing uses the connection any more.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(tree->Org() + "/ProcessInfo.db");
            ASSERT_TRUE(db.open());
            // Without one transaction SQLite would commit each of the two million inserts by
            // itself, which would take far too long.
            ASSERT_TRUE(db.transaction());
            QSqlQuery operation(db);
            // Prepared once and bound anew for each row, so the SQL is not parsed again in the
            // loop.
            ASSERT_TRUE(operation.prepare(QStringLiteral("INSERT INTO %1 (receiveTime, description) VALUES (?, ?)")
                                              .arg(CLogDatabase::OperationTable("Operator"))));
            QSqlQuery alarm(db);
            ASSERT_TRUE(alarm.prepare(
                QStringLiteral("INSERT INTO %1 (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)")
                    .arg(CLogDatabase::AlarmTable("Operator"))));
            for (int row = 0; row < kRows; ++row) {
                const QString time = CLogTime::ToText(kBase + uint32_t(row));
                operation.bindValue(0, time);
                operation.bindValue(1, QStringLiteral("entry %1").arg(row));
                ASSERT_TRUE(operation.exec());
                alarm.bindValue(0, AlarmDevice(row));
                // Channels are stored from 0 and shown from 1: row 199 has 199 % 4 = 3 and reads
                // "Channel 4".
                alarm.bindValue(1, row % 4);
                // The codes repeat every six rows and the devices every three, so each code always
                // falls to the same device: 1 and 9 to the gate, 3 and 7 to the yard, 0 and 18 to
                // the gone device. The filter cases rest on this.
                alarm.bindValue(2, kCodes[row % 6]);
                alarm.bindValue(3, time);
                ASSERT_TRUE(alarm.exec());
            }
            ASSERT_TRUE(db.commit());
        }
        QSqlDatabase::removeDatabase(name);
    }

    CPortTable* Table() const { return page->Form().tableWidget; }
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = Table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList Headers() const
    {
        QStringList headers;
        for (int column = 0; column < Table()->columnCount(); ++column)
            headers << Table()->horizontalHeaderItem(column)->text();
        return headers;
    }
    // Searches the range from begin up to but not including end. The log type is set first because
    // changing it empties the table. Setting the type that is already chosen emits no change, so
    // filters picked just before stay as they are.
    void Search(int logType, uint32_t begin, uint32_t end)
    {
        page->Form().cmbLogType->setCurrentIndex(logType);
        page->Form().dteStartTime->setDateTime(QDateTime::fromSecsSinceEpoch(begin));
        page->Form().dteLastTime->setDateTime(QDateTime::fromSecsSinceEpoch(end));
        page->Form().btnSearch->click();
    }
    void ChooseAlarm(int code, int device)
    {
        // findData gives -1 for a value that is not listed, and setCurrentIndex(-1) then leaves
        // nothing chosen. The tests use code 20 with device 0 to search without a filter.
        page->Form().cmbAlarm->setCurrentIndex(page->Form().cmbAlarm->findData(code));
        page->Form().cmbDevice->setCurrentIndex(page->Form().cmbDevice->findData(device));
    }
    // Runs an export to `path` ("" as a cancelled dialog) and hands back the boxes it showed.
    QStringList Export(const QString& path, bool openFile = false)
    {
        int asked = 0;
        // Replaces the file dialog. The path is copied into the function, while the count goes to
        // a local variable, so a new function is set on every call.
        page->SetSaveFileAsker([&asked, path](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return path;
        });
        opened.clear();
        page->SetFileOpener([this](const QString& url) { opened << url; });
        // Applies to the next box only and must be set before the click that leads to it.
        if (!openFile)
            answers.AnswerCancelNext();
        page->Form().btnBackup->click();
        page->WaitForExport();
        QCoreApplication::processEvents();   // the result comes back queued
        askedForFile = asked;
        return answers.Take();
    }
    static QString Time(int row) { return CLogTime::ToText(kBase + uint32_t(row)); }

    static StoreTestTree* tree;
    static int orgId;
    static int gate;
    static int yard;
    ModalAnswers answers;
    std::unique_ptr<CLogWidget> page;
    QStringList opened;
    int askedForFile = 0;
};

StoreTestTree* LogPage::tree = nullptr;
int LogPage::orgId = 0;
int LogPage::gate = 0;
int LogPage::yard = 0;

// A search is cut at 200 rows counted from the start of its range, and those rows are then listed
// in reverse. For the range from 999750 to the end the top row is therefore 999750 + 200 - 1 =
// 999949, not the last row of the log.
TEST_F(LogPage, OperationSearchShowsTheFirst200OfTheRangeNewestOnTop)
{
    struct Case {
        int first;   // first row of the range
        int count;   // rows in the range
        int shown;
    };
    // The whole log, a range below the limit, one above it, and the very last row alone.
    const Case cases[] = {{0, kRows, 200}, {500000, 150, 150}, {kRows - 250, 250, 200}, {kRows - 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Search(0, kBase + uint32_t(c.first), kBase + uint32_t(c.first + c.count));
        ASSERT_EQ(Table()->rowCount(), c.shown);
        EXPECT_EQ(Headers(), (QStringList{"No.", "Time", "Event Type"}));
        const int newest = c.first + c.shown - 1;
        // The table leaves the text of the "No." cell empty; the numbers appear as text only in
        // the export.
        EXPECT_EQ(Cell(0, 0), QString());
        EXPECT_EQ(Cell(0, 1), Time(newest));
        EXPECT_EQ(Cell(0, 2), QStringLiteral("entry %1").arg(newest));
        EXPECT_EQ(Cell(c.shown - 1, 2), QStringLiteral("entry %1").arg(c.first));
        EXPECT_EQ(Table()->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
    }
    EXPECT_TRUE(answers.Take().isEmpty());
}

TEST_F(LogPage, AlarmSearchFiltersByTypeAndDeviceAndDropsGoneDevices)
{
    // The first 200 rows: every third one belongs to a device no longer in the store.
    ChooseAlarm(20, 0);
    Search(1, kBase, kBase + kRows);
    // The limit of 200 applies before the gone device's rows are dropped: rows 2, 5 and so on up
    // to 197 make 66, which leaves 134.
    ASSERT_EQ(Table()->rowCount(), 200 - 200 / 3);
    EXPECT_EQ(Headers(), (QStringList{"No.", "Device", "Channel", "Time", "Event Type"}));
    // Newest shown first: row 199 belongs to the unnamed device (199 % 3 == 1), listed by its address.
    EXPECT_EQ((QStringList{Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4)}),
              (QStringList{"10.0.0.8", "Channel 4", Time(199), "Video lost"}));   // 199 % 6 == 1: code 3
    // Row 198: 198 % 3 = 0 is the gate, 198 % 4 = 2 is channel 3, and 198 % 6 = 0 is code 1. Row
    // 197 is dropped, so table row 3 below is log row 195.
    EXPECT_EQ((QStringList{Cell(1, 1), Cell(1, 2), Cell(1, 4)}), (QStringList{"Gate", "Channel 3", "Motion detection"}));
    EXPECT_EQ((QStringList{Cell(3, 1), Cell(3, 4)}), (QStringList{"Gate", ""})) << "row 195 has code 9, which has no text";
    struct Filter {
        int code;
        int device;
        int rows;
        QString type;
        QStringList messages;
    };
    // With a type and a device given, the filter works before the limit: only every sixth row
    // fits, yet the table still fills to 200.
    const Filter filters[] = {
        {3, yard, 200, "Video lost", {}},
        {7, yard, 200, "Disconnect", {}},
        {18, gate, 0, "", {"No log entries found."}},   // only the gone device has it
        {18, 0, 0, "", {}},                             // rows found, all of the gone device: no message
        {9, gate, 0, "", {"Please select an alarm type."}},   // not in the list: nothing chosen
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.code);
        ChooseAlarm(f.code, f.device);
        Search(1, kBase, kBase + kRows);
        ASSERT_EQ(Table()->rowCount(), f.rows);
        if (f.rows > 0)
            EXPECT_EQ(Cell(0, 4), f.type);
        EXPECT_EQ(answers.Take(), f.messages);
    }
}

// Each case begins with five rows on show, so that a table left as it was would be noticed.
TEST_F(LogPage, SearchesRefuseAWrongRangeAndSayWhenNothingIsFound)
{
    struct Case {
        int logType;
        uint32_t begin;
        uint32_t end;
        QString message;
    };
    // Equal times are refused just like reversed ones. The last two ranges touch the data without
    // reaching it: one ends at row 0, which the exclusive end leaves out, the other begins one
    // second after the last row.
    const Case cases[] = {
        {0, kBase + 10, kBase + 10, "The start time must be before the end time."},
        {1, kBase + 10, kBase + 10, "The start time must be before the end time."},
        {0, kBase + 20, kBase + 10, "The start time must be before the end time."},
        {0, kBase - 100, kBase, "No log entries found."},
        {1, kBase + kRows, kBase + kRows + 100, "No log entries found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Search(0, kBase, kBase + 5);
        ASSERT_EQ(Table()->rowCount(), 5);
        // Chosen for the alarm cases, so that they fail on their range and not on a missing type.
        ChooseAlarm(20, 0);
        Search(c.logType, c.begin, c.end);
        EXPECT_EQ(Table()->rowCount(), 0) << "a failed search leaves the table empty";
        EXPECT_EQ(answers.Take(), QStringList{c.message});
    }
}

TEST_F(LogPage, ThePagerWalksTheShownRowsBetweenItsEnds)
{
    Search(0, kBase, kBase + kRows);
    QCoreApplication::processEvents();   // the table lays its rows out
    CTurePageWidget* pager = page->Form().TurePageWnd;
    const int pages = pager->GetPageCount();
    // Relies on the window height set in SetUp, which shows fewer than 200 rows at once.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pager->GetCurrentPage(), 1);
    pager->PrePage();
    EXPECT_EQ(pager->GetCurrentPage(), 1) << "no page before the first";
    EXPECT_TRUE(pager->NextPage());
    EXPECT_EQ(pager->GetCurrentPage(), 2);
    EXPECT_TRUE(pager->LastPage());
    EXPECT_EQ(pager->GetCurrentPage(), pages);
    pager->NextPage();
    EXPECT_EQ(pager->GetCurrentPage(), pages) << "no page after the last";
    EXPECT_TRUE(pager->FirstPage());
    EXPECT_EQ(pager->GetCurrentPage(), 1);
    // Division rounded up, so a part page counts as one: with 15 rows on a page, (200 + 14) / 15 =
    // 14 pages.
    EXPECT_EQ(pages, (200 + pager->GetRowsPerPage() - 1) / pager->GetRowsPerPage());
}

TEST_F(LogPage, ItOpensOnEverythingFromTheFirstDayOfTwoThousandToTonight)
{
    EXPECT_EQ(page->Form().dteStartTime->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
    EXPECT_EQ(page->Form().dteLastTime->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
}

TEST_F(LogPage, SwitchingTheLogTypeResetsTheTableAndTheFilters)
{
    Search(0, kBase, kBase + 50);
    ASSERT_EQ(Table()->rowCount(), 50);
    // Switches the type without a search: the rows of the other log must not stay under the new
    // headers.
    page->Form().cmbLogType->setCurrentIndex(1);
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Table()->columnCount(), 5);
    EXPECT_TRUE(page->Form().cmbAlarm->isVisible());
    EXPECT_TRUE(page->Form().cmbDevice->isVisible());
    // Stays hidden for the alarm log too, unlike the other two filters.
    EXPECT_FALSE(page->Form().cmbDeviceType->isVisible());
    page->Form().cmbLogType->setCurrentIndex(0);
    EXPECT_EQ(Table()->columnCount(), 3);
    EXPECT_FALSE(page->Form().cmbAlarm->isVisible());
}

TEST_F(LogPage, TheDeviceListFollowsTheStore)
{
    QComboBox* devices = page->Form().cmbDevice;
    // "All" and the suite's two devices. The count holds only while other tests leave no device
    // behind.
    ASSERT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->itemText(0), "All");
    EXPECT_EQ(devices->itemText(2), "10.0.0.8");
    const int added = AddDevice("Dock", "10.0.0.9");
    page->slot_addDevice(added);
    // Neither a repeated id nor an id unknown to the store may add an entry, so three calls bring
    // the count from 3 to 4.
    page->slot_addDevice(added);
    page->slot_addDevice(4242);   // unknown to the store
    ASSERT_EQ(devices->count(), 4);
    // The record comes with a reference that Release gives back. Changing its name does not reach
    // the page until slot_UpDateDevice is called.
    DEVICE_INFO* record = COrgDataStore::GetInstance()->GetDeviceInfo(added);
    store::CopyTextField(record->DevName, "Dock 2");
    record->Release();
    page->slot_UpDateDevice(added);
    EXPECT_EQ(devices->itemText(3), "Dock 2");
    page->slot_delDevice(added, orgId);
    EXPECT_EQ(devices->findData(added), -1);
    // Taken out of the shared store again for the sake of the other tests.
    COrgDataStore::GetInstance()->DeleteDevice(added);
}

TEST_F(LogPage, ExportWritesTheShownRowsAsWellFormedXml)
{
    TempQtFolder out;
    const QString path = out.Path("alarms.xml");
    ChooseAlarm(20, 0);
    Search(1, kBase, kBase + 12);
    // Of rows 0 to 11, the rows 2, 5, 8 and 11 belong to the gone device, which leaves 8.
    ASSERT_EQ(Table()->rowCount(), 8);
    EXPECT_EQ(Export(path), QStringList{"The file has been exported. Open it now?"});
    EXPECT_TRUE(opened.isEmpty()) << "Cancel opens nothing";
    EXPECT_TRUE(page->Form().btnBackup->isEnabled());
    std::vector<ExportedRow> rows;
    ASSERT_TRUE(ReadExport(path, &rows));
    ASSERT_EQ(rows.size(), 8u);
    for (const ExportedRow& row : rows)
        EXPECT_EQ(row.names, (QStringList{"No.", "Device", "Channel", "Time", "Event_Type"}));
    // Row 11 is dropped, so row 10 leads: 10 % 3 = 1 is the yard device, 10 % 4 = 2 is channel 3,
    // and 10 % 6 = 4 is code 7.
    EXPECT_EQ(rows[0].values, (QStringList{"1", "10.0.0.8", "Channel 3", Time(10), "Disconnect"}));
    EXPECT_EQ(rows[7].values, (QStringList{"8", "Gate", "Channel 1", Time(0), "Motion detection"}));

    // Answering OK opens the file.
    Search(0, kBase, kBase + 3);
    // Uses the same path again; the three rows read back below show that the old file was replaced
    // and not added to.
    EXPECT_EQ(Export(path, true), QStringList{"The file has been exported. Open it now?"});
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(path).toString()});
    rows.clear();
    ASSERT_TRUE(ReadExport(path, &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].values, (QStringList{"1", Time(2), "entry 2"}));
}

TEST_F(LogPage, ExportReportsWhatKeptItFromWriting)
{
    TempQtFolder out;
    struct Case {
        int rows;
        QString path;
        QString message;
        bool asks;
    };
    // In the order in which an export can stop: no rows, no name, then a path that cannot be
    // opened for writing. Only the first case must end before a file name is asked for.
    const Case cases[] = {
        {0, out.Path("never.xml"), "There is nothing to export.", false},
        {3, QString(), "No file name was given.", true},
        {3, out.Path("missing/folder/log.xml"), "The file could not be written.", true},
        {3, out.Root(), "The file could not be written.", true},   // a folder, not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The case without rows empties the table by flipping the log type, 1 - 0 = 1 or 1 - 1 =
        // 0. A search that finds nothing would also empty it, but would show a box of its own.
        if (c.rows)
            Search(0, kBase, kBase + c.rows);
        else
            page->Form().cmbLogType->setCurrentIndex(1 - page->Form().cmbLogType->currentIndex());
        ASSERT_EQ(Table()->rowCount(), c.rows);
        // Passes true so that the error box is answered with OK; even then nothing may be opened.
        EXPECT_EQ(Export(c.path, true), QStringList{c.message});
        EXPECT_EQ(askedForFile, c.asks ? 1 : 0);
        EXPECT_TRUE(page->Form().btnBackup->isEnabled());
        EXPECT_TRUE(opened.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out.Path("never.xml")));
}

TEST(LogExportFile, TenThousandRowsWithAwkwardTextsReadBackUnchanged)
{
    TempQtFolder out;
    // Headers become attribute names, so they include what XML forbids there: a space, a leading
    // digit, angle brackets, an empty name and a duplicate.
    const QStringList headers{"No.", "Time", "Event Type", "1st <col>", "", "Time"};
    QVector<QStringList> rows;
    for (int i = 0; i < 10000; ++i)
        rows << QStringList{"", QString::number(i), QStringLiteral("A & B <%1> \"q\" 'a' \u00e9").arg(i), "x", "y", "z"};
    ASSERT_TRUE(CLogExportFile::Write(out.Path("big.xml"), headers, rows));
    std::vector<ExportedRow> read;
    ASSERT_TRUE(ReadExport(out.Path("big.xml"), &read));
    ASSERT_EQ(read.size(), 10000u);
    // "1st <col>" gets an underscore in front of its digit and one for each of the space, "<" and
    // ">". The empty header becomes "_", and the second "Time" gets a suffix because an element
    // cannot hold two attributes of one name.
    const QStringList names{"No.", "Time", "Event_Type", "_1st__col_", "_", "Time_"};
    for (int i : {0, 4999, 9999}) {
        EXPECT_EQ(read[size_t(i)].names, names);
        // The empty first column comes back empty: the writer puts out the cells as given and does
        // not number the rows itself.
        EXPECT_EQ(read[size_t(i)].values, rows[i]);
    }
    QFile file(out.Path("big.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readLine().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
    EXPECT_EQ(file.readLine(), "<Loginfo>\n");
    EXPECT_TRUE(file.readLine().startsWith("    <loginfo "));
}

// Builds the same document as a TinyXML tree and compares the two files byte by byte, which ties
// the writer to TinyXML's escaping, indentation and line ends.
TEST(LogExportFile, PrintsRowByRowWhatTheWholeDocumentWouldPrint)
{
    TempQtFolder out;
    const QStringList headers{"No.", "Time", "Event Type", "a b"};
    struct Case {
        const char* what;
        QVector<QStringList> rows;
    };
    const Case cases[] = {
        {"no rows", {}},
        {"awkward texts", {{"", "1", "A & B <c> \"q\" 'a' \u00e9\u4e2d", "x"},
                           {"", "2", "only 'single'", ""},
                           {"", "3", "tab\tand\nline", "&amp;"},
                           {"short row"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument doc;
        // LinkEndChild takes ownership of the node, so the document frees everything created here
        // with new.
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        auto* root = new TiXmlElement("Loginfo");
        doc.LinkEndChild(root);
        for (const QStringList& row : c.rows) {
            auto* element = new TiXmlElement("loginfo");
            // Written out by hand instead of being derived from the headers, so that a mistake in
            // the writer's naming shows up.
            const QStringList names{"No.", "Time", "Event_Type", "a_b"};
            for (int column = 0; column < names.size(); ++column)
                element->SetAttribute(names.at(column).toStdString(),
                                      column < row.size() ? row.at(column).toStdString() : std::string());
            root->LinkEndChild(element);
        }
        const QString reference = out.Path("reference.xml");
        ASSERT_TRUE(doc.SaveFile(QFile::encodeName(reference).constData()));
        // Progress must not go backwards and must end at 100. For the case without rows nothing is
        // required of it.
        std::vector<int> reports;
        ASSERT_TRUE(CLogExportFile::Write(out.Path("export.xml"), headers, c.rows,
                                          [&reports](int percent) { reports.push_back(percent); }));
        // The short row shows that a missing cell still gets its attribute, with an empty value.
        EXPECT_EQ(out.Read("export.xml"), out.Read("reference.xml"));
        if (!c.rows.isEmpty()) {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), 100);
            EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        }
    }
}

}  // namespace

// The local record index and the record file manager: searches, vanished files, and recycling
// of the record drive with an injected free-space check.

#include "store/CRecordFileManager.h"
#include "store/CRecordIndexDB.h"
#include "store/TextField.h"
#include "StoreTestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <sys/stat.h>
#include <vector>

namespace {

// Times are in seconds, so kTen + 1800 is 10:30. The type is unsigned and an offset taken from it
// must not go below zero. The largest one here, 365 * 86400 = 31,536,000, is far from that.
constexpr uint32_t kTen = 1700000000;   // some day, 10:00 in these tests

// The defaults for type, device, channel and picture flag agree with those of Cond, so a row made
// with them is found by a default search whenever the times overlap.
RECORD_FILE_INFO Record(const QString& path, uint32_t begin, uint32_t end, int type = 4, bool picture = false,
                        int dev = 1, int channel = 0)
{
    RECORD_FILE_INFO r{};
    r.devID = dev;
    r.channelNo = static_cast<uint8_t>(channel);
    r.recordType = static_cast<uint8_t>(type);
    r.bPicture = picture ? 1 : 0;
    r.startTime = begin;
    r.endTime = end;
    r.fileSize = 2048;
    store::CopyTextField(r.filePath, path.toUtf8().constData());
    store::CopyTextField(r.ip, "10.0.0.1");
    return r;
}

// A search names one device, one channel and one record type. Rows of another channel need a
// condition changed by hand, as the tests do with devID.
RECORD_QUERY_COND Cond(uint32_t begin, uint32_t end, int type = 4, bool picture = false, int rows = 320)
{
    RECORD_QUERY_COND c{};
    c.devID = 1;
    c.channelNo = 0;
    c.startTime = begin;
    c.endTime = end;
    c.recordType = type;
    c.bPicture = picture ? 1 : 0;
    c.maxRows = rows;
    return c;
}

// The folders are made first because opening a file for writing does not create them. The file is
// closed when f goes out of scope, so it is complete on return.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// tree is declared before db and is therefore destroyed after it: the database is closed before
// the folder that holds its file goes away.
class RecordIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Open());
        for (int kind = 0; kind < 3; ++kind)
            db.CreateTable(kind);
    }
    // The result of the query is passed on as it is, so a failed statement shows as -1 and is not
    // mistaken for an empty result.
    int Count(const RECORD_QUERY_COND& c)
    {
        std::list<RECORD_FILE_INFO> rows;
        return db.QueryByCondition(c, rows);
    }
    StoreTestTree tree;
    CRecordIndexDB db;
};

}  // namespace

TEST_F(RecordIndex, WindowsOverlapAtTheirEndPoints)
{
    // The row runs from 10:00 to 10:30. It matches when it starts no later than the window's end
    // and ends no earlier than the window's start, equality included. A window from 10:30 on still
    // finds it, and one from 10:31 on does not.
    ASSERT_TRUE(db.Insert(Record("/r/a.mp4", kTen, kTen + 1800)));
    struct Case { uint32_t begin, end; int rows; } cases[] = {
        {kTen + 1800, kTen + 3600, 1},   // 10:30 - 11:00
        {kTen - 3600, kTen, 1},          // 09:00 - 10:00
        {kTen + 1860, kTen + 3600, 0},   // 10:31 - 11:00
        {kTen + 60, kTen + 120, 1},      // inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count(Cond(c.begin, c.end)), c.rows) << c.begin - kTen;
}

TEST_F(RecordIndex, TablesFollowThePictureFlagAndRecordType)
{
    ASSERT_TRUE(db.Insert(Record("/r/manual", kTen, kTen + 10, 4)));
    ASSERT_TRUE(db.Insert(Record("/r/timed", kTen, kTen + 10, 1)));   // TimeRecord exists too
    // The picture has record type 1 like the timed row and nearly the same times. The flag has to
    // win over the type, or the two would end up in one table and be found together.
    ASSERT_TRUE(db.Insert(Record("/r/pic", kTen, kTen, 1, true)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 10, 1, true), rows), 1);
    EXPECT_STREQ(rows.back().filePath, "/r/pic");
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 10, 4), rows), 1);
    EXPECT_STREQ(rows.back().filePath, "/r/manual");
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 10, 1), rows), 1);
    EXPECT_STREQ(rows.back().filePath, "/r/timed");
    EXPECT_EQ(Count(Cond(kTen, kTen + 10, 2)), 0);   // empty is 0, not -1
    for (const RECORD_FILE_INFO& r : rows) {
        EXPECT_EQ(r.bLocal, 1);
        EXPECT_EQ(r.bPicture, 0);
        EXPECT_STREQ(r.ip, "");
        EXPECT_EQ(r.fileSize, 2048);
    }
}

TEST_F(RecordIndex, RowLimitGivesTheOldestRows)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(db.Insert(Record(QString("/r/%1").arg(i), kTen + i, kTen + i + 1)));
    std::list<RECORD_FILE_INFO> rows;
    // The rows start one second apart and all lie in the window. A limit of 3 has to keep /r/0 to
    // /r/2, so the order by start time is applied before the cut.
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 100, 4, false, 3), rows), 3);
    EXPECT_STREQ(rows.front().filePath, "/r/0");
    EXPECT_STREQ(rows.back().filePath, "/r/2");
    EXPECT_EQ(Count(Cond(kTen, kTen + 100, 4, false, 0)), 0);
    // SQLite takes a negative LIMIT as no limit at all, so a negative row count needs handling of
    // its own to give nothing.
    EXPECT_EQ(Count(Cond(kTen, kTen + 100, 4, false, -5)), 0);
}

TEST_F(RecordIndex, DriveNamesAndDeletesUseTheTextAsData)
{
    // The drive is the lower-case text before the colon. A path without a colon, or with nothing
    // before it, has the empty drive name.
    EXPECT_EQ(CRecordIndexDB::DriveName("D:/rec/a.mp4"), QString("d"));
    EXPECT_EQ(CRecordIndexDB::DriveName("/record"), QString());
    EXPECT_EQ(CRecordIndexDB::DriveName(":x"), QString());
    // The quote in this name would end a string literal if the path were pasted into the
    // statement, and the rest would run as SQL. It has to be stored, found and deleted as plain
    // text.
    const QString hostile = "D:/x'); DROP TABLE ManualRecord; --.mp4";
    ASSERT_TRUE(db.Insert(Record(hostile, kTen, kTen + 1)));
    ASSERT_TRUE(db.Insert(Record("/plain", kTen, kTen + 1)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByDrive("d", rows, 50, CRecordIndexDB::kManualRecord), 1);
    EXPECT_EQ(QString::fromUtf8(rows.front().filePath), hostile);
    rows.clear();
    // The empty drive name is a value like any other: it finds the row of /plain and not the rows
    // of every drive.
    ASSERT_EQ(db.QueryByDrive("", rows, 50, CRecordIndexDB::kManualRecord), 1);
    db.DeleteByPath(hostile, CRecordIndexDB::kManualRecord);
    // One row left shows two things: the delete matched the odd path exactly, and the table is
    // still there.
    EXPECT_EQ(Count(Cond(kTen, kTen + 1)), 1);
}

TEST_F(RecordIndex, LongPathsAreCutToTheField)
{
    // The path has 301 characters of one byte each. The field keeps 255 of them and the
    // terminator.
    const QString longPath = "/" + QString(300, 'p');
    ASSERT_TRUE(db.Insert(Record(longPath, kTen, kTen + 1)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 1), rows), 1);
    EXPECT_EQ(std::strlen(rows.front().filePath), 255u);
}

TEST(RecordIndexFile, FolderIsCreatedAndRowsPersist)
{
    StoreTestTree tree;
    // Neither part of this folder exists yet. It has to be set before Open, which creates the
    // folder and puts the database file there.
    StoreEnvironment::SetOrgFolder(tree.Path("new/Organization"));
    {
        CRecordIndexDB db;
        ASSERT_TRUE(db.Open());
        db.CreateTable(CRecordIndexDB::kManualRecord);
        ASSERT_TRUE(db.Insert(Record("/r/a", kTen, kTen + 1)));
    }
    EXPECT_TRUE(QFile::exists(tree.Path("new/Organization/StoryageInfo.db")));
    CRecordIndexDB again;
    ASSERT_TRUE(again.Open());
    again.CreateTable(CRecordIndexDB::kManualRecord);   // exists already: nothing changes
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(again.QueryByCondition(Cond(kTen, kTen + 1), rows), 1);
}

TEST(RecordIndexFile, AClosedIndexFailsEveryStatement)
{
    StoreTestTree tree;
    CRecordIndexDB db;
    std::list<RECORD_FILE_INFO> rows;
    // Without Open a query gives -1, which a caller can tell from the 0 of a search that found
    // nothing.
    EXPECT_EQ(db.QueryByCondition(Cond(kTen, kTen + 1), rows), -1);
    EXPECT_FALSE(db.Insert(Record("/r/a", kTen, kTen + 1)));
    EXPECT_EQ(db.QueryByDrive("", rows, 5, 0), -1);
}

// ---- record file manager ----------------------------------------------------------------------

namespace {

class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordFolder = tree.Path("HandleRecord");
        QDir().mkpath(recordFolder);
        // The record folder is set before the manager is fetched. Each test releases the instance
        // in TearDown, so the next one starts with its own folder and index.
        StoreEnvironment::SetStorageSettings(recordFolder, 0);
        manager = CRecordFileManager::GetInstance();
    }
    void TearDown() override { CRecordFileManager::ReleaseInstance(); }

    QString AddManual(int i, bool withFile = true)
    {
        // The number is padded to two digits and each recording fills a minute: number 7 becomes
        // rec07.h264 and runs from kTen + 420 to kTen + 479. A higher number is therefore a later
        // recording, which the recycling tests rely on.
        const QString path = QString("%1/rec%2.h264").arg(recordFolder).arg(i, 2, 10, QChar('0'));
        // Without the file only the row is added, which is the state left behind when somebody
        // deletes a recording by hand.
        if (withFile)
            Touch(path);
        EXPECT_TRUE(manager->AddRecordFile(Record(path, kTen + i * 60, kTen + i * 60 + 59)));
        return path;
    }

    // Every plain file directly in the folder is counted, so a picture counts like a recording.
    int FilesLeft() const { return QDir(recordFolder).entryList(QDir::Files).size(); }

    StoreTestTree tree;
    QString recordFolder;
    CRecordFileManager* manager = nullptr;
};

}  // namespace

TEST_F(RecordFiles, SearchForgetsVanishedFiles)
{
    const QString a = AddManual(0);
    const QString b = AddManual(1);
    AddManual(2);
    // The file goes but its row stays. The search has to notice this itself, leave the row out of
    // the result and delete it from the index.
    QFile::remove(b);
    RECORD_FILE_INFO out[320] = {};
    const RECORD_QUERY_COND cond = Cond(kTen, kTen + 3600);
    ASSERT_EQ(manager->QueryRecordFiles(cond, out, 320), 2);
    EXPECT_EQ(QString::fromUtf8(out[0].filePath), a);
    EXPECT_EQ(out[0].bLocal, 1);
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(cond, rows), 2);   // the vanished row is gone
    // The room of the caller's array wins over the 320 rows that the condition allows, otherwise
    // the search would write past the array's end.
    EXPECT_EQ(manager->QueryRecordFiles(cond, out, 1), 1);         // never more than the room
}

TEST_F(RecordFiles, PictureSearchDropsOnlyPictureRows)
{
    const QString shot = recordFolder + "/shot.jpg";
    ASSERT_TRUE(manager->AddRecordFile(Record(shot, kTen, kTen, 1, true)));
    // No file exists at this path yet. Both rows are therefore stale, but the picture search may
    // clean up its own table alone, and the recording row is still counted afterwards.
    ASSERT_TRUE(manager->AddRecordFile(Record(shot, kTen, kTen, 4)));   // same path, a recording row
    RECORD_FILE_INFO out[4] = {};
    EXPECT_EQ(manager->QueryRecordFiles(Cond(kTen, kTen, 1, true), out, 4), 0);
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen, 1, true), rows), 0);
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen), rows), 1);
    // With a file in place the same row survives the search, so the earlier loss was due to the
    // missing file and not to the path.
    Touch(shot);
    ASSERT_TRUE(manager->AddRecordFile(Record(shot, kTen, kTen, 1, true)));
    ASSERT_EQ(manager->QueryRecordFiles(Cond(kTen, kTen, 1, true), out, 4), 1);
    EXPECT_EQ(out[0].bPicture, 1);
}

TEST_F(RecordFiles, RecyclingRemovesTheOldestTenPerTurnUntilThereIsRoom)
{
    std::vector<QString> paths;
    for (int i = 0; i < 25; ++i)
        paths.push_back(AddManual(i));
    const QString picture = recordFolder + "/keep.jpg";
    Touch(picture);
    manager->AddRecordFile(Record(picture, kTen, kTen, 1, true));
    // This recording starts at the same second as the oldest one in the folder, but it lies on
    // another drive. Deleting it would free no room where room is needed, so its row has to stay.
    manager->AddRecordFile(Record("e:/other/drive.h264", kTen, kTen + 1));
    std::atomic<int> checks{0};
    std::atomic<uint32_t> minimum{0};
    // Short of space while more than 6 recordings are left (the picture is one more file).
    manager->SetSpaceCheck([&](const QString&, uint32_t min) {
        ++checks;
        minimum = min;
        // With the picture the folder holds 26 files at the first check, 16 at the second and 6 at
        // the third, which is no longer above 7.
        return FilesLeft() > 7 ? -2 : 0;
    });
    // The counters and files are looked at right after this call, so with true it must not return
    // before the recycling has ended.
    manager->StartRecycle(1, true);
    EXPECT_EQ(minimum.load(), 1u);   // a limit of 0 counts as 1 MiB
    EXPECT_EQ(checks.load(), 3);     // 25 -> 15 -> 5, then enough
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(QFile::exists(paths[i])) << i;
    for (int i = 20; i < 25; ++i)
        EXPECT_TRUE(QFile::exists(paths[i])) << i;
    EXPECT_TRUE(QFile::exists(picture));
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen + 3600), rows), 6);   // 5 + other drive
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen, 1, true), rows), 1);
}

TEST_F(RecordFiles, RecyclingEndsWhenNothingIsLeftOrSpaceIsUnknown)
{
    // Files exist for the even numbers, 13 of them. A row whose file is missing still takes one of
    // the ten places of a turn and has to be removed too, or the following turns would meet the
    // same rows again.
    for (int i = 0; i < 25; ++i)
        AddManual(i, i % 2 == 0);   // every other file was already deleted by hand
    std::atomic<int> checks{0};
    manager->SetSpaceCheck([&](const QString&, uint32_t) {
        ++checks;
        return -2;   // never enough
    });
    manager->StartRecycle(1, true);
    EXPECT_EQ(FilesLeft(), 0);
    EXPECT_EQ(checks.load(), 4);   // three turns of ten rows, then no row left
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen + 3600), rows), 0);

    const QString kept = AddManual(30);
    // -1 stands for free space that could not be read. Unlike -2 it must delete nothing, since a
    // drive that does not answer is not known to be full.
    manager->SetSpaceCheck([](const QString&, uint32_t) { return -1; });
    manager->StartRecycle(1, true);
    EXPECT_TRUE(QFile::exists(kept));
    manager->SetSpaceCheck([](const QString&, uint32_t) { return 0; });
    manager->StartRecycle(1, true);
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(RecordIndex, ASearchFindsRecordingsOfAnyLengthThatOverlapItsWindow)
{
    // Many short rows before the window, and long ones that began long before it.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.Insert(Record(QString("/r/short%1").arg(i), kTen - 86400 * 30 + i * 300, kTen - 86400 * 30 + i * 300 + 299)));
    // The recording began a week before the window and reaches one minute into it. A search that
    // looked back a fixed day or so would miss it, so the lower bound on the start time has to
    // follow the longest recording.
    ASSERT_TRUE(db.Insert(Record("/r/week", kTen - 7 * 86400, kTen + 60)));
    EXPECT_EQ(Count(Cond(kTen, kTen + 3600)), 1);
    EXPECT_EQ(Count(Cond(kTen + 61, kTen + 3600)), 0);
    // A row written by another connection of the same file raises the bound as well.
    {
        // The row goes in by plain SQL and not through Insert. The bound can follow it only if it
        // is kept inside the database itself.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
        other.setDatabaseName(tree.Path("StoryageInfo.db"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QString("INSERT INTO ManualRecord (devID, ip, channelNo, startTime, endTime, recordType, "
                                   "fileSize, fileDriver, filePath) VALUES (1, '', 0, %1, %2, 4, 1, '', '/r/year')")
                               .arg(kTen - 365 * 86400)
                               .arg(kTen + 30)));
        other.close();
    }
    // The query and the connection object went out of scope at the end of the block. Qt wants both
    // gone before the connection name is removed.
    QSqlDatabase::removeDatabase("other-writer");
    EXPECT_EQ(Count(Cond(kTen, kTen + 3600)), 2);
    // This window lies 300 to 299 days back. The recording that began 365 days back covers it,
    // while the week-long one starts far too late.
    EXPECT_EQ(Count(Cond(kTen - 300 * 86400, kTen - 299 * 86400)), 1);
}

// The bound of a channel's search comes from that channel's own longest recording: a recording that
// began at time 0 on another channel, or in the index before its bound was kept per channel, leaves
// the other channels' bound at their own length, and is still found on its own channel.
TEST_F(RecordIndex, ALongRecordingWidensOnlyItsOwnChannelsSearch)
{
    // The value is read through a connection of its own, straight from the table. -1 means that
    // the file could not be opened or that the channel has no entry, which differs from a length
    // of 0.
    auto longest = [&](int dev, int channel) {
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "span-reader");
        reader.setDatabaseName(tree.Path("StoryageInfo.db"));
        qint64 value = -1;
        if (!reader.open())
            return value;
        {
            QSqlQuery q(reader);
            q.prepare("SELECT longest FROM ChannelSpan WHERE tableName = 'ManualRecord' AND devID = ? AND channelNo = ?");
            q.addBindValue(dev);
            q.addBindValue(channel);
            if (q.exec() && q.next())
                value = q.value(0).toLongLong();
        }
        reader.close();
        // The handle is emptied before the name is removed, because Qt counts a connection as in
        // use while a QSqlDatabase still refers to it.
        reader = QSqlDatabase();
        QSqlDatabase::removeDatabase("span-reader");
        return value;
    };
    // An index file of the former kind: rows and the table-wide bound only.
    {
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old-writer");
        old.setDatabaseName(tree.Path("StoryageInfo.db"));
        ASSERT_TRUE(old.open());
        QSqlQuery q(old);
        // Without the trigger and with an empty table, the insert that follows leaves no entry for
        // device 2, just as in an index written before the bounds were kept per channel.
        ASSERT_TRUE(q.exec("DROP TRIGGER ManualRecord_channelspan"));
        ASSERT_TRUE(q.exec("DELETE FROM ChannelSpan"));
        ASSERT_TRUE(q.exec(QString("INSERT INTO ManualRecord (devID, ip, channelNo, startTime, endTime, recordType, "
                                   "fileSize, fileDriver, filePath) VALUES (2, '', 0, 0, %1, 4, 1, '', '/r/zero')")
                               .arg(kTen + 10)));
        old.close();
    }
    QSqlDatabase::removeDatabase("old-writer");
    // The table exists, yet this call has work to do: it puts the trigger back and fills the
    // bounds from the rows present. Device 2 has a recording from 0 to kTen + 10, hence the bound
    // of kTen + 10 checked below.
    db.CreateTable(CRecordIndexDB::kManualRecord);
    // The bound is the end minus the start of the channel's longest row: 299 for /r/a, 899 - 300 =
    // 599 for /r/b, and the whole end time for /r/zero2, which starts at 0. /r/c lasts 100
    // seconds, so its channel stays at 299.
    const struct {
        RECORD_FILE_INFO row;
        int dev, channel;
        qint64 longest;   // the channel's bound after the row
    } rows[] = {
        {Record("/r/a", kTen, kTen + 299), 1, 0, 299},
        {Record("/r/b", kTen + 300, kTen + 899, 4, false, 1, 1), 1, 1, 599},
        {Record("/r/zero2", 0, kTen + 20, 4, false, 3, 0), 3, 0, kTen + 20},
        {Record("/r/c", kTen + 900, kTen + 1000), 1, 0, 299},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(db.Insert(r.row));
        EXPECT_EQ(longest(r.dev, r.channel), r.longest) << r.row.filePath;
    }
    EXPECT_EQ(longest(2, 0), kTen + 10);   // seeded from the rows already there
    // /r/a and /r/c are on this channel. /r/b overlaps the window too but is on channel 1, and the
    // two recordings from time 0 belong to other devices.
    EXPECT_EQ(Count(Cond(kTen, kTen + 3600)), 2);
    RECORD_QUERY_COND zero = Cond(kTen, kTen + 3600);
    zero.devID = 2;
    EXPECT_EQ(Count(zero), 1);
    zero.devID = 3;
    EXPECT_EQ(Count(zero), 1);
}

TEST_F(RecordIndex, FileNamesThatAreNotUtf8AreKeptAsTheirBytes)
{
    // The byte E9 followed by a dot is not valid UTF-8. Turned into a QString and back, the name
    // would have other bytes and no longer lead to its file.
    const char latin1[] = "/r/caf\xe9.h264";
    // The path is left empty here and copied in as bytes on the next line, because Record takes a
    // QString.
    RECORD_FILE_INFO r = Record("", kTen, kTen + 10);
    store::CopyTextField(r.filePath, latin1);
    ASSERT_TRUE(db.Insert(r));
    ASSERT_TRUE(db.Insert(Record("/r/plain.h264", kTen, kTen + 10)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 10), rows), 2);
    EXPECT_STREQ(rows.front().filePath, latin1);
    // The delete takes the bytes as they are stored. The other row has the same times and has to
    // stay.
    db.DeleteByStoredPath(QByteArray(latin1), CRecordIndexDB::kManualRecord);
    rows.clear();
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 10), rows), 1);
    EXPECT_STREQ(rows.front().filePath, "/r/plain.h264");
}

TEST_F(RecordIndex, TheChannelSearchReadsOnlyTheRowsNearItsWindow)
{
    // Bounded on both sides of the start time, the search reads the window's rows, not every row the
    // channel recorded before it.
    QSqlDatabase plain = QSqlDatabase::addDatabase("QSQLITE", "plan");
    plain.setDatabaseName(tree.Path("StoryageInfo.db"));
    ASSERT_TRUE(plain.open());
    {
        QSqlQuery q(plain);
        ASSERT_TRUE(q.prepare("EXPLAIN QUERY PLAN " + CRecordIndexDB::ConditionQuery("ManualRecord")));
        // The values are bound by position and have to match the placeholders of ConditionQuery in
        // number and order. A new placeholder there needs a value here. The statement explains the
        // search and does not run it, so the values select no rows.
        for (const QVariant& value : {QVariant(1), QVariant(0), QVariant(4), QVariant(kTen + 86400), QVariant(kTen),
                                      QVariant(kTen), QVariant("ManualRecord"), QVariant(1), QVariant(0),
                                      QVariant(320)})
            q.addBindValue(value);
        ASSERT_TRUE(q.exec());
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + "\n";
        // With the upper limit alone the index would be read from the channel's first recording
        // on, which grows with every day recorded.
        EXPECT_TRUE(plan.contains("startTime>? AND startTime<?")) << plan.toStdString();
    }
    plain.close();
    plain = QSqlDatabase();
    QSqlDatabase::removeDatabase("plan");
}

TEST_F(RecordFiles, RecyclingTakesOnlyRecordingsOnTheRecordFoldersFileSystem)
{
    // Two real folders on two file systems: the record folder's and another one (a RAM disk).
    struct stat recordFs {}, otherFs {};
    QTemporaryDir other("/dev/shm/rurivi-test-XXXXXX");
    ASSERT_EQ(::stat(recordFolder.toLocal8Bit().constData(), &recordFs), 0);
    // The test needs two file systems that are really different. If the RAM disk is missing or
    // shares the device number of the record folder, it is skipped and does not fail.
    if (!other.isValid() || ::stat(other.path().toLocal8Bit().constData(), &otherFs) != 0 ||
        otherFs.st_dev == recordFs.st_dev)
        GTEST_SKIP() << "no second file system here";
    const QString elsewhere = other.path();
    std::vector<QString> foreign;
    // At ten rows a turn, these 60 would fill the first six turns. Recycling has to get past them
    // to reach the newer files that do free room on its own file system.
    for (int i = 0; i < 60; ++i) {   // older than anything on the record file system
        foreign.push_back(QString("%1/old%2.h264").arg(elsewhere).arg(i));
        Touch(foreign.back());
        ASSERT_TRUE(manager->AddRecordFile(Record(foreign.back(), kTen - 86400 + i, kTen - 86400 + i + 1)));
    }
    // The file does not exist, so it cannot be asked which file system it is on. The row has to be
    // left alone, unlike that of a file missing from the record folder.
    ASSERT_TRUE(manager->AddRecordFile(Record(elsewhere + "/gone.h264", kTen - 50, kTen - 40)));   // no file
    std::vector<QString> local;
    for (int i = 0; i < 15; ++i)
        local.push_back(AddManual(i));
    const char latin1[] = "/caf\xe9.h264";   // a name that is not UTF-8 is recycled too
    const std::string odd = recordFolder.toStdString() + latin1;
    // The file is created from the raw bytes of its name, since Touch would need the name as a
    // QString.
    TempFolder::Write(odd, "x");
    RECORD_FILE_INFO r = Record("", kTen + 3000, kTen + 3001);
    store::CopyTextField(r.filePath, odd.c_str());
    ASSERT_TRUE(manager->AddRecordFile(r));
    manager->SetSpaceCheck([&](const QString&, uint32_t) { return FilesLeft() > 0 ? -2 : 0; });
    manager->StartRecycle(1, true);
    EXPECT_EQ(FilesLeft(), 0);
    struct stat st {};
    // The name is checked by its bytes here, apart from the count of files above.
    EXPECT_NE(::stat(odd.c_str(), &st), 0);
    for (const QString& path : foreign)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    std::list<RECORD_FILE_INFO> rows;
    // The 60 rows from the other file system and the one of gone.h264 are left. All 16 recordings
    // of the record folder have lost their rows along with their files.
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen - 86400, kTen + 86400), rows), 61);
}

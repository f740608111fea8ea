// The local record index and the record file manager: searches, vanished files, and recycling
// of the record drive with an injected free-space check.

#include "store/CRecordFileManager.h"
#include "store/CRecordIndexDB.h"
#include "store/TextField.h"
#include "StoreTestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <vector>

namespace {

constexpr uint32_t kTen = 1700000000;   // some day, 10:00 in these tests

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

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

class RecordIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Open());
        for (int kind = 0; kind < 3; ++kind)
            db.CreateTable(kind);
    }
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
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 100, 4, false, 3), rows), 3);
    EXPECT_STREQ(rows.front().filePath, "/r/0");
    EXPECT_STREQ(rows.back().filePath, "/r/2");
    EXPECT_EQ(Count(Cond(kTen, kTen + 100, 4, false, 0)), 0);
    EXPECT_EQ(Count(Cond(kTen, kTen + 100, 4, false, -5)), 0);
}

TEST_F(RecordIndex, DriveNamesAndDeletesUseTheTextAsData)
{
    EXPECT_EQ(CRecordIndexDB::DriveName("D:/rec/a.mp4"), QString("d"));
    EXPECT_EQ(CRecordIndexDB::DriveName("/record"), QString());
    EXPECT_EQ(CRecordIndexDB::DriveName(":x"), QString());
    const QString hostile = "D:/x'); DROP TABLE ManualRecord; --.mp4";
    ASSERT_TRUE(db.Insert(Record(hostile, kTen, kTen + 1)));
    ASSERT_TRUE(db.Insert(Record("/plain", kTen, kTen + 1)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByDrive("d", rows, 50, CRecordIndexDB::kManualRecord), 1);
    EXPECT_EQ(QString::fromUtf8(rows.front().filePath), hostile);
    rows.clear();
    ASSERT_EQ(db.QueryByDrive("", rows, 50, CRecordIndexDB::kManualRecord), 1);
    db.DeleteByPath(hostile, CRecordIndexDB::kManualRecord);
    EXPECT_EQ(Count(Cond(kTen, kTen + 1)), 1);
}

TEST_F(RecordIndex, LongPathsAreCutToTheField)
{
    const QString longPath = "/" + QString(300, 'p');
    ASSERT_TRUE(db.Insert(Record(longPath, kTen, kTen + 1)));
    std::list<RECORD_FILE_INFO> rows;
    ASSERT_EQ(db.QueryByCondition(Cond(kTen, kTen + 1), rows), 1);
    EXPECT_EQ(std::strlen(rows.front().filePath), 255u);
}

TEST(RecordIndexFile, FolderIsCreatedAndRowsPersist)
{
    StoreTestTree tree;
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
        StoreEnvironment::SetStorageSettings(recordFolder, 0);
        manager = CRecordFileManager::GetInstance();
    }
    void TearDown() override { CRecordFileManager::ReleaseInstance(); }

    QString AddManual(int i, bool withFile = true)
    {
        const QString path = QString("%1/rec%2.h264").arg(recordFolder).arg(i, 2, 10, QChar('0'));
        if (withFile)
            Touch(path);
        EXPECT_TRUE(manager->AddRecordFile(Record(path, kTen + i * 60, kTen + i * 60 + 59)));
        return path;
    }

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
    QFile::remove(b);
    RECORD_FILE_INFO out[320] = {};
    const RECORD_QUERY_COND cond = Cond(kTen, kTen + 3600);
    ASSERT_EQ(manager->QueryRecordFiles(cond, out, 320), 2);
    EXPECT_EQ(QString::fromUtf8(out[0].filePath), a);
    EXPECT_EQ(out[0].bLocal, 1);
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(cond, rows), 2);   // the vanished row is gone
    EXPECT_EQ(manager->QueryRecordFiles(cond, out, 1), 1);         // never more than the room
}

TEST_F(RecordFiles, PictureSearchDropsOnlyPictureRows)
{
    const QString shot = recordFolder + "/shot.jpg";
    ASSERT_TRUE(manager->AddRecordFile(Record(shot, kTen, kTen, 1, true)));
    ASSERT_TRUE(manager->AddRecordFile(Record(shot, kTen, kTen, 4)));   // same path, a recording row
    RECORD_FILE_INFO out[4] = {};
    EXPECT_EQ(manager->QueryRecordFiles(Cond(kTen, kTen, 1, true), out, 4), 0);
    std::list<RECORD_FILE_INFO> rows;
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen, 1, true), rows), 0);
    EXPECT_EQ(manager->Index().QueryByCondition(Cond(kTen, kTen), rows), 1);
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
    manager->AddRecordFile(Record("e:/other/drive.h264", kTen, kTen + 1));
    std::atomic<int> checks{0};
    std::atomic<uint32_t> minimum{0};
    // Short of space while more than 6 recordings are left (the picture is one more file).
    manager->SetSpaceCheck([&](const QString&, uint32_t min) {
        ++checks;
        minimum = min;
        return FilesLeft() > 7 ? -2 : 0;
    });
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
    manager->SetSpaceCheck([](const QString&, uint32_t) { return -1; });
    manager->StartRecycle(1, true);
    EXPECT_TRUE(QFile::exists(kept));
    manager->SetSpaceCheck([](const QString&, uint32_t) { return 0; });
    manager->StartRecycle(1, true);
    EXPECT_TRUE(QFile::exists(kept));
}

/*
 * Runs the schedule store against real files in a temporary folder: a text is written, loaded,
 * looked at through the weeks and their periods, then saved and compared byte for byte. The
 * fixture gives each test a folder, a path and a store, and tests that load several times rely on
 * each load replacing the earlier records. The last test needs no file and checks the walk and
 * lookup of a single week.
 */
#include "CXmlBackupPeriod.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "CXmlBackupWeek.h"
#include "testsupport/TempFolder.h"
#include "XmlStoreResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BackupPeriodFile : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.File("backupPeriod.xml");
    CXmlBackupPeriodTimeManager store;

    // Replaces the file and loads it, handing the result back unchecked so that damaged texts can
    // go through here too.
    int LoadText(const std::string& text)
    {
        TempFolder::Write(path, text);
        return store.LoadFile(path.c_str());
    }
};

// Flattens the periods to rows of index, status, start, end and type. It moves the week's own
// cursor, so it must not be called inside another walk, and `week` must not be null.
std::vector<std::vector<int>> Periods(CXmlBackupWeek* week)
{
    std::vector<std::vector<int>> rows;
    for (CXmlBackupPeriod* p = week->FirstPeriod(); p; p = week->NextPeriod())
        rows.push_back({static_cast<int>(p->m_index), p->m_status, p->m_start, p->m_end, p->m_type});
    return rows;
}

}  // namespace

TEST_F(BackupPeriodFile, WeekScheduleRoundTripsByteForByte)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<BackupManager>\n"
        "    <Weeks>\n"
        "        <Week WeekNo=\"0\">\n"
        "            <Period Status=\"2\" StartTime=\"0\" EndTime=\"86400\" type=\"4\" />\n"
        "        </Week>\n"
        "        <Week WeekNo=\"1\">\n"
        "            <Period Status=\"2\" StartTime=\"3600\" EndTime=\"7200\" type=\"3\" />\n"
        "            <Period Status=\"2\" StartTime=\"0\" EndTime=\"86399\" type=\"0\" />\n"
        "        </Week>\n"
        "        <Week WeekNo=\"2\" />\n"
        "    </Weeks>\n"
        "</BackupManager>\n";
    ASSERT_EQ(LoadText(text), XML_STORE_OK);
    ASSERT_NE(store.GetWeek(1), nullptr);
    // The file holds no index: the first Period of the day gets 0 and the second 1, in file order.
    EXPECT_EQ(Periods(store.GetWeek(1)),
              (std::vector<std::vector<int>>{{0, 2, 3600, 7200, 3}, {1, 2, 0, 86399, 0}}));
    EXPECT_EQ(store.GetWeek(0)->GetPeriod(0)->m_end, 86400) << "a period to midnight ends at 86400";
    EXPECT_TRUE(Periods(store.GetWeek(2)).empty());
    // Days are not filled in: a day the file does not name is null, while day 2 above exists with
    // no periods.
    EXPECT_EQ(store.GetWeek(3), nullptr);
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    EXPECT_EQ(TempFolder::Read(path), text);
}

TEST_F(BackupPeriodFile, DuplicateDaysOddNumbersAndMissingAttributesAreCarried)
{
    ASSERT_EQ(LoadText("<BackupManager><Weeks>"
                       "<Week WeekNo=\"3\"><Period Status=\"2\" StartTime=\"10\" EndTime=\"20\" type=\"1\"/></Week>"
                       "<Week WeekNo=\"3\"><Period/></Week>"
                       "<Week WeekNo=\"9\"/><Week/>"
                       "</Weeks></BackupManager>"),
              XML_STORE_OK);
    // Both days numbered 3, day 9 and the unnumbered day stay separate entries.
    ASSERT_EQ(store.Weeks().size(), 4u);
    EXPECT_EQ(store.GetWeek(3), store.Weeks().front()) << "the first of two equal days wins";
    EXPECT_EQ(Periods(store.Weeks().front()), (std::vector<std::vector<int>>{{0, 2, 10, 20, 1}}));
    // The second day 3 can be reached only through the list, as GetWeek stops at the first. Its
    // bare Period reads as five zeros.
    EXPECT_EQ(Periods(*std::next(store.Weeks().begin())), (std::vector<std::vector<int>>{{0, 0, 0, 0, 0}}));
    EXPECT_NE(store.GetWeek(9), nullptr);
    EXPECT_NE(store.GetWeek(0), nullptr) << "a Week without WeekNo is day 0";
}

TEST_F(BackupPeriodFile, ResultsOfLoadAndSave)
{
    // A file that holds something the store cannot read whole is kept: the save after it is refused.
    struct Case {
        const char* text;
        int result;
        bool kept;
    } cases[] = {
        {"<BackupManager><Weeks>", XML_STORE_FILE_FAILED, true},
        {"<Other><Weeks><Week WeekNo=\"1\"/></Weeks></Other>", XML_STORE_NO_ROOT, true},
        {"<BackupManager><Weeks><Week WeekNo=\"1\xff\"/></Weeks></BackupManager>", XML_STORE_FILE_FAILED, true},
        {"<BackupManager/>", XML_STORE_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A leftover week, so the empty list below shows that a load clears old records even when
        // it then fails.
        store.AddWeek(5);
        EXPECT_EQ(LoadText(c.text), c.result);
        EXPECT_TRUE(store.Weeks().empty());
        EXPECT_STREQ(store.Path(), path.c_str());
        if (c.kept) {
            // Gives the store something to write, so an accepted save would change the bytes
            // compared below.
            store.AddWeek(6);
            EXPECT_EQ(store.SaveFile(), XML_STORE_FILE_FAILED);
            EXPECT_EQ(TempFolder::Read(path), c.text);
        }
    }
    // A store that was never loaded has no path to save to.
    EXPECT_EQ(CXmlBackupPeriodTimeManager().SaveFile(), XML_STORE_INVALID_PARAM);
    EXPECT_EQ(store.LoadFile(nullptr), XML_STORE_INVALID_PARAM);
    // 300 characters do not fit the path field; the path is refused, not cut.
    EXPECT_EQ(store.LoadFile(std::string(300, '/').c_str()), XML_STORE_INVALID_PARAM);
    EXPECT_STREQ(store.Path(), path.c_str()) << "a refused path changes nothing";

    // The last case loaded well and the refused loads changed nothing, so the store may save and
    // writes a bare root.
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    EXPECT_EQ(TempFolder::Read(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager />\n");

    CXmlBackupPeriodTimeManager unwritable;
    const std::string missing = folder.File("gone/backupPeriod.xml");
    // This load fails but still sets the path, which the save below then cannot write.
    unwritable.LoadFile(missing.c_str());
    unwritable.AddWeek(1)->AddPeriod(0, 2, 0, 100, 4);
    EXPECT_EQ(unwritable.SaveFile(), XML_STORE_FILE_FAILED);
    // A failed save leaves the records in memory.
    EXPECT_EQ(unwritable.Weeks().size(), 1u);
}

TEST(BackupWeek, WalkAndLookup)
{
    CXmlBackupWeek week(1);
    EXPECT_EQ(week.FirstPeriod(), nullptr);
    // At the end of the list a further step stays null instead of moving past it.
    EXPECT_EQ(week.NextPeriod(), nullptr);
    week.AddPeriod(4, 2, 0, 10, 4);
    // Takes the same index as the period before: the walk gives both, the lookup only the earlier.
    week.AddPeriod(4, 2, 20, 30, 2);
    EXPECT_EQ(week.GetPeriod(4)->m_start, 0) << "the first with the index";
    EXPECT_EQ(week.GetPeriod(5), nullptr);
    EXPECT_EQ(week.FirstPeriod()->m_start, 0);
    EXPECT_EQ(week.NextPeriod()->m_start, 20);
    EXPECT_EQ(week.NextPeriod(), nullptr);
    EXPECT_EQ(week.NextPeriod(), nullptr);
}

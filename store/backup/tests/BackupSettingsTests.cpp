/*
 * Checks the backup settings store through real files: general values, disks and channels are
 * loaded from a text, read back through the store and saved again. The fixture shares one store
 * and one path, and the helpers copy the store's records into plain values that can be compared
 * whole. Besides the round trip, the tests fix what happens to missing, damaged and oversized
 * input, and when a save is refused so that the file on disk survives. A path has to be set by
 * LoadFile before SaveFile can work, even if that load fails.
 */
#include "CXmlBackUpManager.h"
#include "CXmlBackupChannel.h"
#include "CXmlBackupDisk.h"
#include "testsupport/TempFolder.h"
#include "XmlStoreResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A copy of one channel's values. The name is a std::string, so rows compare by text and stay
// valid after the store is cleared or loaded again.
struct ChannelRow {
    int deviceId;
    int channelNo;
    std::string name;
    int type;
    bool operator==(const ChannelRow& o) const
    {
        return deviceId == o.deviceId && channelNo == o.channelNo && name == o.name && type == o.type;
    }
};

// Takes the store by non-const reference because the walk moves the store's own position; rows
// come in list order.
std::vector<ChannelRow> Channels(CXmlBackUpManager& store)
{
    std::vector<ChannelRow> rows;
    for (CXmlBackupChannel* c = store.FirstChannel(); c; c = store.NextChannel())
        rows.push_back({c->m_deviceId, c->m_channelNo, c->m_name, c->m_channelType});
    return rows;
}

// Reads the list directly, so it disturbs no walk and works on a const store.
std::vector<int> Disks(const CXmlBackUpManager& store)
{
    std::vector<int> ids;
    for (const CXmlBackupDisk* d : store.Disks())
        ids.push_back(d->m_diskId);
    return ids;
}

class BackupSettingsFile : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.File("backup.xml");
    CXmlBackUpManager store;

    // Writes the text over the test's file before loading; the result is returned for the caller
    // to judge.
    int LoadText(const std::string& text)
    {
        TempFolder::Write(path, text);
        return store.LoadFile(path.c_str());
    }
};

}  // namespace

TEST_F(BackupSettingsFile, MissingFileKeepsThePathSoTheFirstSaveCreatesIt)
{
    // Failure here only means there was nothing to read. The path is still taken and nothing is
    // marked as kept, so the save below may create the file.
    EXPECT_EQ(store.LoadFile(path.c_str()), XML_STORE_FILE_FAILED);
    EXPECT_STREQ(store.Path(), path.c_str());
    EXPECT_EQ(store.FirstChannel(), nullptr);
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    // The construction values, as TinyXML prints them.
    EXPECT_EQ(TempFolder::Read(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<BackupManager>\n"
              "    <Maininfo Name=\"\" PacketTime=\"15\" Cover=\"0\" Reservetime=\"5\" Linkpackettime=\"1\" />\n"
              "</BackupManager>\n");
}

TEST_F(BackupSettingsFile, InvalidCallsReport101AndChangeNothing)
{
    EXPECT_EQ(store.SaveFile(), XML_STORE_INVALID_PARAM);
    EXPECT_EQ(store.LoadFile(nullptr), XML_STORE_INVALID_PARAM);
    // The name alone has 300 characters, more than the path field holds.
    const std::string longPath = folder.File(std::string(300, 'a'));
    EXPECT_EQ(store.LoadFile(longPath.c_str()), XML_STORE_INVALID_PARAM);
    EXPECT_STREQ(store.Path(), "");
    // The refused loads have set no path, so saving still has nowhere to go.
    EXPECT_EQ(store.SaveFile(), XML_STORE_INVALID_PARAM);
}

TEST_F(BackupSettingsFile, RoundTripKeepsGeneralValuesDisksAndChannelsInOrder)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<BackupManager>\n"
        "    <Maininfo Name=\"Plan &amp; more\" PacketTime=\"20\" Cover=\"1\" Reservetime=\"7\" Linkpackettime=\"3\">\n"
        "        <Disk Diskid=\"4\" />\n"
        "        <Disk Diskid=\"2\" />\n"
        "        <Disk Diskid=\"9\" />\n"
        "    </Maininfo>\n"
        "    <ChannelS>\n"
        "        <Channel DevID=\"12\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />\n"
        "        <Channel DevID=\"12\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />\n"
        "        <Channel DevID=\"3\" ChannelNo=\"1\" Name=\"Port1\" channeltype=\"3\" />\n"
        "    </ChannelS>\n"
        "</BackupManager>\n";
    // The name passes through both directions of escaping: &amp; in the file is & in memory and
    // must be &amp; again after the save.
    ASSERT_EQ(LoadText(text), XML_STORE_OK);
    EXPECT_EQ(store.PacketTime(), 20);
    EXPECT_TRUE(store.Cover());
    EXPECT_EQ(store.ReserveTime(), 7);
    EXPECT_EQ(store.LinkPacketTime(), 3);
    EXPECT_STREQ(store.Name(), "Plan & more");
    // The ids are out of numeric order on purpose: 4, 2, 9 shows that the list is not sorted.
    EXPECT_EQ(Disks(store), (std::vector<int>{4, 2, 9}));
    // Duplicates are carried as they are.
    EXPECT_EQ(Channels(store), (std::vector<ChannelRow>{{12, 0, "Channel0", 2}, {12, 0, "Channel0", 2}, {3, 1, "Port1", 3}}));
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    EXPECT_EQ(TempFolder::Read(path), text);
}

TEST_F(BackupSettingsFile, GeneralValuesFollowTheFileOrTheConstruction)
{
    // Maininfo present: a missing number is 0, Cover 7 is set and is written back as 1.
    ASSERT_EQ(LoadText("<BackupManager><Maininfo Cover=\"7\" Reservetime=\"x\" Linkpackettime=\"12ab\"/>"
                       "<Disk Diskid=\"5\"/></BackupManager>"),
              XML_STORE_OK);
    // PacketTime is missing from a Maininfo that is there, so it becomes 0 and not the
    // construction value 15.
    EXPECT_EQ(store.PacketTime(), 0);
    // "x" has no leading digits and gives 0; "12ab" below stops at the first letter and gives 12.
    EXPECT_EQ(store.ReserveTime(), 0);
    EXPECT_EQ(store.LinkPacketTime(), 12);
    EXPECT_TRUE(store.Cover());
    EXPECT_TRUE(Disks(store).empty()) << "disks outside Maininfo are not read";
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    EXPECT_NE(TempFolder::Read(path).find("<Maininfo Name=\"\" PacketTime=\"0\" Cover=\"1\" Reservetime=\"0\" "
                                          "Linkpackettime=\"12\" />"),
              std::string::npos);

    // Without Maininfo a fresh store keeps its construction values.
    CXmlBackUpManager fresh;
    // A new store is needed here: the fixture's store already holds the values of the load above.
    TempFolder::Write(path, "<BackupManager/>");
    ASSERT_EQ(fresh.LoadFile(path.c_str()), XML_STORE_OK);
    EXPECT_EQ(fresh.PacketTime(), 15);
    EXPECT_EQ(fresh.ReserveTime(), 5);
    EXPECT_EQ(fresh.LinkPacketTime(), 1);
    EXPECT_FALSE(fresh.Cover());
}

// Each case goes through a full cycle: leftover channel, load, one added channel, save. Kept and
// savable files alternate in the table, so a refusal that outlived the next load would fail a
// later case. In the last case the third channel has no Name: reading stops there, leaving
// channels A and B, and D and E are never reached.
TEST_F(BackupSettingsFile, DamagedFilesGiveTheirCodes)
{
    // A file that holds something the store cannot read whole is kept: the save after it is
    // refused (the backup program writes the file too). An empty file holds nothing to lose.
    struct Case {
        const char* text;
        int result;
        // Channels held right after the load, before the new one is added.
        size_t channels;
        // Result of the save that follows the load.
        int save;
    } cases[] = {
        {"<BackupManager><Maininfo", XML_STORE_FILE_FAILED, 0, XML_STORE_FILE_FAILED},
        {"", XML_STORE_FILE_FAILED, 0, XML_STORE_OK},
        {"<Other/>", XML_STORE_NO_ROOT, 0, XML_STORE_FILE_FAILED},
        {"<BackupManager><Maininfo Name=\"caf\xe9\"/></BackupManager>", XML_STORE_FILE_FAILED, 0,
         XML_STORE_FILE_FAILED},
        {"<BackupManager><Maininfo/></BackupManager>", XML_STORE_OK, 0, XML_STORE_OK},
        {"<BackupManager><ChannelS>"
         "<Channel DevID=\"1\" ChannelNo=\"0\" Name=\"A\" channeltype=\"2\"/>"
         "<Channel DevID=\"1\" ChannelNo=\"1\" Name=\"B\" channeltype=\"2\"/>"
         "<Channel DevID=\"1\" ChannelNo=\"2\" channeltype=\"2\"/>"
         "<Channel DevID=\"1\" ChannelNo=\"3\" Name=\"D\" channeltype=\"2\"/>"
         "<Channel DevID=\"1\" ChannelNo=\"4\" Name=\"E\" channeltype=\"2\"/>"
         "</ChannelS></BackupManager>",
         XML_STORE_NO_ATTRIBUTE, 2, XML_STORE_FILE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Must be gone after every load, whatever its result; otherwise the count below is one too
        // high.
        store.AddChannel(9, 9, "left over", 2);
        EXPECT_EQ(LoadText(c.text), c.result);
        EXPECT_EQ(Channels(store).size(), c.channels);
        EXPECT_STREQ(store.Path(), path.c_str());
        // A change worth saving, so an accepted save would alter the file.
        store.AddChannel(1, 7, "new", 2);
        EXPECT_EQ(store.SaveFile(), c.save);
        // Only a refused save must leave the text alone; a good one rewrites it.
        if (c.save != XML_STORE_OK)
            EXPECT_EQ(TempFolder::Read(path), c.text);
    }
}

TEST_F(BackupSettingsFile, StoreWithoutChannelsWritesNoChannelList)
{
    // There is no file yet: the call only gives the store its path.
    store.LoadFile(path.c_str());
    store.AddChannel(1, 2, "Channel2", 2);
    store.ClearChannels();
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    // With an empty list even the enclosing element is left out, and the load below accepts such a
    // file.
    EXPECT_EQ(TempFolder::Read(path).find("ChannelS"), std::string::npos);
    EXPECT_EQ(store.LoadFile(path.c_str()), XML_STORE_OK);
    EXPECT_EQ(store.FirstChannel(), nullptr);
}

TEST_F(BackupSettingsFile, LongNamesAreCutAtACharacterBoundary)
{
    // 31 two-byte characters and one more: 64 bytes do not fit the 63 bytes of text of the field.
    std::string name;
    // 32 characters of two bytes make 64 bytes. A cut at 63 would leave the first byte of the last
    // character behind, so the cut steps back to 62, which is 31 whole characters.
    for (int i = 0; i < 32; ++i)
        name += "\xC3\xA9";
    ASSERT_EQ(LoadText("<BackupManager><ChannelS><Channel DevID=\"1\" ChannelNo=\"0\" Name=\"" + name +
                       "\" channeltype=\"2\"/></ChannelS></BackupManager>"),
              XML_STORE_OK);
    const std::string kept = store.FirstChannel()->m_name;
    EXPECT_EQ(kept, name.substr(0, 62));

    std::string longName(400, 'n');
    ASSERT_EQ(LoadText("<BackupManager><Maininfo Name=\"" + longName + "\"/></BackupManager>"), XML_STORE_OK);
    // One-byte characters need no step back: everything but the terminating zero's place is used.
    EXPECT_EQ(std::string(store.Name()), longName.substr(0, CXmlBackUpManager::kNameSize - 1));
}

TEST_F(BackupSettingsFile, FailedWriteIsReported)
{
    // The first target lies in a folder that does not exist, the second is the folder itself.
    for (const std::string& target : {folder.File("gone/backup.xml"), folder.File("")}) {
        SCOPED_TRACE(target);
        CXmlBackUpManager other;
        other.LoadFile(target.c_str());
        other.AddChannel(1, 0, "Channel0", 2);
        EXPECT_EQ(other.SaveFile(), XML_STORE_FILE_FAILED);
        // The channel stays in memory although it could not be written.
        EXPECT_EQ(Channels(other).size(), 1u);
    }
    // Neither a failed nor a good save leaves its temporary file behind.
    ASSERT_EQ(store.LoadFile(path.c_str()), XML_STORE_FILE_FAILED);
    ASSERT_EQ(store.SaveFile(), XML_STORE_OK);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("")))
        names.push_back(entry.path().filename().string());
    // The list must match exactly, so a leftover temporary file or a created "gone" folder would
    // show up here.
    EXPECT_EQ(names, std::vector<std::string>{"backup.xml"});
}

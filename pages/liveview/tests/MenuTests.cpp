/*
 * Checks what the organisation tree's context menu offers, by filling the menu's inputs by hand
 * and reading back the built result, with no tree widget or window involved. The table test turns
 * each row into one device and one tree node, builds the menu and compares both the show flag and
 * the exact order of entries. Groups and the build-date rule for channel talk have tests of their
 * own, since they do not depend on a row's device fields.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>

#include "COrgTreeMenu.h"
#include "QtPrinters.h"
#include "store/DeviceInfo.h"

namespace {

QStringList Keys(const COrgTreeMenu::Result& result)
{
    // Drops what stands before the first dot of a key, so "a.Login" is compared as "Login". Later
    // dots stay in the text, and a key without a dot would come out empty.
    QStringList keys;
    for (const auto& entry : result.entries)
        keys << QString::fromLatin1(entry.key).section('.', 1);
    return keys;
}

// Rows fill these fields by position, so a new field or a changed order means changing each row
// too. show and keys are separate expectations: a menu can be allowed and still have no entries.
struct MenuCase {
    const char* name;
    uint32_t kind;
    int devType;
    int vendor;
    int method;
    int loginState;
    int rights;
    int talkChannels;
    uint8_t talkOn;
    const char* buildDate;
    uint32_t channel;
    bool show;
    QStringList keys;
};

class MenuTable : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTable, OffersTheEntriesOfItsKindStateAndDevice)
{
    // The node's ID and the device's ID are both 5 in each row. With four channels the camera
    // channels are 0 to 3, so a row with channel 4 stands one past the last and tests the
    // remote-control channel.
    const MenuCase& c = GetParam();
    DEVICE_INFO device;
    device.ID = 5;
    device.TotalChannel = 4;
    device.DevType = c.devType;
    device.DevFac = c.vendor;
    device.bIp = c.method;
    device.LoginInfo20 = c.talkChannels;
    device.DevTalkOn = c.talkOn;
    // Talk state is set for the whole device and for channel 1, so one talkOn value serves device
    // rows and the channel rows that use channel 1.
    device.ChannelTalkOn[1] = c.talkOn;
    std::strncpy(device.BuildTimeText, c.buildDate, sizeof(device.BuildTimeText) - 1);
    COrgTreeMenu::Inputs in;
    in.node.NodeType = c.kind;
    in.node.ID = 5;
    in.node.Channel = c.channel;
    in.device = &device;
    in.loginState = c.loginState;
    in.menuRights = c.rights;
    const COrgTreeMenu::Result result = COrgTreeMenu::Build(in);
    // The row's name is added to the failure text because googletest names the cases of a table by
    // their index.
    EXPECT_EQ(result.show, c.show) << c.name;
    EXPECT_EQ(Keys(result), c.keys) << c.name;
}

const int kCfg = COrgTreeMenu::kConfigureRight;

// Neighbouring rows differ in few fields, to show what one field changes. For the vendor-0
// recorder, kCfg with talkOn 0 expects RemoteConfig and StartTalk; rights 0 with talkOn 1 loses
// RemoteConfig and gets StopTalk in place of StartTalk, while the other entries stay.
INSTANTIATE_TEST_SUITE_P(Menus, MenuTable, ::testing::Values(
    MenuCase{"camera not logged in", 1, 2, 0, 0, 0, 0, 0, 0, "", 0, true, {"Main Stream", "Extern Stream", "Login"}},
    MenuCase{"vendor-12 camera not logged in", 1, 3, 12, 0, 0, 0, 0, 0, "", 0, true, {"Login"}},
    MenuCase{"recorder not logged in", 1, 0, 0, 0, 0, 0, 0, 0, "", 0, true, {"Login"}},
    MenuCase{"disconnected device", 1, 0, 0, 0, 3, kCfg, 1, 0, "", 0, false, {}},
    MenuCase{"vendor-1 camera", 1, 2, 1, 0, 2, 0, 0, 0, "", 0, true, {"Sync time", "Main Stream", "Extern Stream", "Logout"}},
    MenuCase{"vendor-1 recorder", 1, 0, 1, 0, 2, kCfg, 1, 0, "", 0, true, {"Logout"}},
    MenuCase{"vendor-0 recorder with right and talk", 1, 0, 0, 0, 2, kCfg, 1, 0, "", 0, true,
             {"RemoteConfig", "Sync time", "Restart", "StartTalk", "Refresh ChanName", "Edit ChanName", "Open All Channel",
              "Open All MainStream", "Open All SubStream", "Close All Channel", "Logout"}},
    MenuCase{"vendor-0 recorder without right, talk running", 1, 0, 0, 0, 2, 0, 1, 1, "", 0, true,
             {"Sync time", "Restart", "StopTalk", "Refresh ChanName", "Edit ChanName", "Open All Channel", "Open All MainStream",
              "Open All SubStream", "Close All Channel", "Logout"}},
    MenuCase{"cloud-id recorder", 1, 0, 0, 3, 2, 0, 0, 0, "", 0, true,
             {"Restart", "Refresh ChanName", "Edit ChanName", "Open All SubStream", "Close All Channel", "Logout"}},
    MenuCase{"vendor-4 recorder", 1, 0, 4, 0, 2, 0, 0, 0, "", 0, true,
             {"Refresh ChanName", "Edit ChanName", "Open All MainStream", "Open All SubStream", "Close All Channel", "Logout"}},
    MenuCase{"vendor-12 camera type 9", 1, 9, 12, 0, 2, 0, 0, 0, "", 0, true, {"Close All Channel", "Logout"}},
    MenuCase{"vendor-12 camera type 2 with talk", 1, 2, 12, 0, 2, 0, 1, 0, "", 0, true, {"StartTalk", "Logout"}},
    MenuCase{"vendor-16 camera without the right", 1, 2, 16, 0, 2, 0, 0, 0, "", 0, true,
             {"Main Stream", "Extern Stream", "Logout"}},
    MenuCase{"vendor-16 camera with the right", 1, 2, 16, 0, 2, kCfg, 0, 0, "", 0, true,
             {"RemoteConfig", "Main Stream", "Extern Stream", "Logout"}},
    MenuCase{"recorder channel", 2, 0, 0, 0, 2, 0, 0, 0, "", 1, true, {"Main Stream", "Extern Stream"}},
    MenuCase{"remote-control channel of a recorder", 2, 0, 0, 0, 2, 0, 0, 0, "", 4, true, {}},
    MenuCase{"NVR channel on the date", 2, 4, 0, 0, 2, 0, 0, 0, "2024-03-05 00:00:01", 1, true,
             {"Main Stream", "Extern Stream", "StartIPCTalk"}},
    MenuCase{"NVR channel talking", 2, 4, 0, 0, 2, 0, 0, 1, "2025-01-01 10:00:00", 1, true,
             {"Main Stream", "Extern Stream", "StopIPCTalk"}},
    MenuCase{"NVR channel built the day before", 2, 4, 0, 0, 2, 0, 0, 0, "2024-03-04 23:59:59", 1, true,
             {"Main Stream", "Extern Stream"}},
    MenuCase{"NVR remote-control channel", 2, 4, 0, 0, 2, 0, 0, 0, "2024-06-01 00:00:00", 4, true, {"StartIPCTalk"}},
    MenuCase{"alarm output", 3, 0, 0, 0, 2, 0, 0, 0, "", 0, false, {}}));

TEST(MenuGroups, CloudGroupsAndTheRootWhileOneIsMissingShowNoMenu)
{
    COrgTreeMenu::Inputs in;
    in.node.NodeType = TreeNode_Group;
    in.node.ID = 0;
    // Id 0 marks the group as missing, and it is also the root's id, so the root must be hidden
    // here. Node 7 is hidden for another reason: it is the other cloud group itself.
    in.danaleOrgId = 0;   // missing
    in.aliCloudOrgId = 7;
    EXPECT_FALSE(COrgTreeMenu::Build(in).show);
    in.node.ID = 7;
    EXPECT_FALSE(COrgTreeMenu::Build(in).show);
    // With ids 6 and 7 both present, node 0 equals neither of them and gets the ordinary group
    // entries.
    in.danaleOrgId = 6;
    in.node.ID = 0;
    EXPECT_EQ(Keys(COrgTreeMenu::Build(in)), (QStringList{"Delete Group", "Edit Group"}));
    in.node.NodeType = TreeNode_OtherGroup;
    EXPECT_FALSE(COrgTreeMenu::Build(in).show) << "a group of another type has no device behind it";
}

TEST(MenuDate, ComparesTheFirstTenCharactersAsText)
{
    struct Case {
        const char* text;
        bool passes;
    };
    // The limit is 2024-03-05 itself, whatever the time after it. A shorter text that matches so
    // far sorts before the longer one, so "2024-03" and the empty text fail without being parsed
    // as dates.
    for (const Case& c : {Case{"2024-03-05 23:00:00", true}, Case{"2024-03-05", true}, Case{"2025-01-01 00:00:00", true},
                          Case{"2024-03-04 23:59:59", false}, Case{"", false}, Case{"2024-03", false}}) {
        // The zeroed buffer and the copy of at most 31 bytes keep the text terminated, and the
        // function is given the full size of 32 as its bound.
        char field[32] = {};
        std::strncpy(field, c.text, sizeof(field) - 1);
        EXPECT_EQ(COrgTreeMenu::BuildDateAllowsChannelTalk(field, sizeof(field)), c.passes) << c.text;
    }
}

}   // namespace

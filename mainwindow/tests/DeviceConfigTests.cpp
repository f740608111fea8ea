// The device configuration tab with the real logic layer, libConfigure.so and a recorder in
// rurivi-devsim: each settings page changes the device, read back from the simulator's own records;
// a device that stops answering; firmware upgrades; the channel-name dialog over both its pages.
#include "DeviceConfigFixture.h"

namespace {

// Goes through five pages on one recorder. After each save the status is checked first and then
// the device's record, so a page that merely claims success does not pass.
TEST_F(DeviceConfigTest, EachPageWritesTheDevice)
{
    StartRecorder(2);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(window->currentWidget(), config);
    EXPECT_TRUE(config->Host()->isEnabled());
    EXPECT_EQ(config->Host()->CurrentDevice(), devId);

    // Network.
    auto* network = ShowPage<CNetworkPage>(config);
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->Status()->property("failed").toBool()) << network->Status()->text().toStdString();
    network->Address()->setText("10.1.2.3");
    network->Port()->setValue(40001);
    network->slot_Save();
    EXPECT_EQ(network->Status()->text(), "Saved.");
    const QByteArray net = Record(20, -1);
    // The fields read below end at byte 84; the length check keeps a short or empty record from
    // being taken for a wrong value.
    ASSERT_GE(net.size(), 144);
    // The address is stored as four bytes in network order: 0a 01 02 03 is 10.1.2.3. The port is a
    // plain integer in host order.
    EXPECT_EQ(net.mid(64, 4), QByteArray::fromHex("0a010203"));
    EXPECT_EQ(IntAt(net, 80), 40001);
    // Only three parts, so the page must refuse it. The record read afterwards still has the
    // address saved before.
    network->Address()->setText("10.1.2");
    network->slot_Save();
    EXPECT_TRUE(network->Status()->property("failed").toBool()) << "a mistyped address is not sent";
    EXPECT_EQ(Record(20, -1).mid(64, 4), QByteArray::fromHex("0a010203"));

    // Channel name and encoding of the second channel.
    auto* channels = ShowPage<CChannelPage>(config);
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->Channel()->count(), 2);
    channels->Channel()->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), so the page is reloaded here. It must
    // hold the second channel's values before they are edited, or the save would mix two channels.
    channels->Reload();
    EXPECT_EQ(channels->Name()->text(), "Cam2");
    channels->Name()->setText("Loading bay");
    channels->MainFps()->setValue(12);
    channels->SubKbps()->setValue(300);
    channels->slot_Save();
    EXPECT_EQ(channels->Status()->text(), "Saved.");
    // Names lie in slots of 64 bytes: channel 1 starts at 1 * 64 = 64. The check of slot 0 shows
    // that the neighbour's name survived the write.
    EXPECT_EQ(Record(31, -1).mid(64, 11), QByteArray("Loading bay"));
    EXPECT_EQ(Record(31, -1).mid(0, 4), QByteArray("Cam1"));
    // The encoding record is asked for by channel, unlike the name table, which comes whole under
    // -1.
    const QByteArray encoding = Record(19, 1);
    EXPECT_EQ(IntAt(encoding, 16), 12) << "main stream frame rate";
    EXPECT_EQ(IntAt(encoding, 40), 300) << "sub stream bit rate";

    // Motion detection schedule: Monday's second period.
    auto* schedule = ShowPage<CSchedulePage>(config);
    ASSERT_NE(schedule, nullptr);
    ASSERT_EQ(schedule->Source()->currentData().toInt(), 63) << "motion detection first";
    // Days and periods count from 0 here: day 1 is Monday and section 1 is its second period.
    schedule->Day()->setCurrentIndex(1);
    schedule->SectionOn(1)->setChecked(true);
    schedule->SectionStart(1)->setTime(QTime(8, 30, 0));
    schedule->SectionEnd(1)->setTime(QTime(17, 45, 10));
    schedule->slot_Save();
    EXPECT_EQ(schedule->Status()->text(), "Saved.");
    const QByteArray motion = Record(24, 0);
    // A day takes 168 bytes, six periods of 28, and the week starts at 696. Monday's second period
    // is thus at 696 + 168 + 28 = 892. Its seven integers are the switch, then hour, minute and
    // second of the start (+4, +8, +12) and of the end (+16, +20, +24).
    const int section = 696 + 1 * 168 + 1 * 28;
    EXPECT_EQ(IntAt(motion, section), 1);
    EXPECT_EQ(IntAt(motion, section + 4), 8);
    EXPECT_EQ(IntAt(motion, section + 8), 30);
    EXPECT_EQ(IntAt(motion, section + 16), 17);
    EXPECT_EQ(IntAt(motion, section + 24), 10);

    // Users: one added, then deleted.
    auto* users = ShowPage<CUserPage>(config);
    ASSERT_NE(users, nullptr);
    // The recorder starts with the one account from its XML, so the added user becomes row 1.
    ASSERT_EQ(users->Accounts()->rowCount(), 1);
    EXPECT_EQ(users->Accounts()->item(0, 0)->text(), "admin");
    users->NewName()->setText("guard");
    users->NewPassword()->setText("s3cret");
    users->NewGroup()->setCurrentIndex(1);
    users->slot_Add();
    EXPECT_EQ(users->Status()->text(), "Saved.");
    ASSERT_EQ(users->Accounts()->rowCount(), 2);
    QByteArray table = Record(1, -1);
    // The number of users is at 421200 and the entries follow at 421204, each 8336 bytes long. The
    // second entry starts at 429540; its name is 8196 bytes in and its group 64 bytes after that.
    EXPECT_EQ(IntAt(table, 421200), 2);
    EXPECT_EQ(table.mid(421204 + 8336 + 8196, 5), QByteArray("guard"));
    EXPECT_EQ(table.mid(421204 + 8336 + 8260, 4), QByteArray("user"));
    // Deleting works on the current row, so the new user is selected first; row 0 is the admin the
    // client is logged in with.
    users->Accounts()->setCurrentCell(1, 0);
    users->slot_Delete();
    EXPECT_EQ(users->Accounts()->rowCount(), 1);
    EXPECT_EQ(IntAt(Record(1, -1), 421200), 1);

    // Time.
    auto* time = ShowPage<CTimePage>(config);
    ASSERT_NE(time, nullptr);
    time->DeviceTime()->setDateTime(QDateTime(QDate(2031, 4, 5), QTime(6, 7, 8)));
    time->slot_Save();
    EXPECT_EQ(time->Status()->text(), "Saved.");
    const QByteArray clock = Record(18, -1);
    // Year, month and day are the first three integers, with the month counted from 1 (April is
    // 4). The hour is at 16, not 12: another field lies between.
    EXPECT_EQ(IntAt(clock, 0), 2031);
    EXPECT_EQ(IntAt(clock, 4), 4);
    EXPECT_EQ(IntAt(clock, 8), 5);
    EXPECT_EQ(IntAt(clock, 16), 6);
}

// A name the device's code page cannot hold is not sent: the page names its characters and the
// encoding is saved all the same. A name it can hold is written, and the client's trees take it.
TEST_F(DeviceConfigTest, AChannelNameTheDeviceCannotHoldIsRefusedAndARenameReachesTheTrees)
{
    StartRecorder(2);
    // These tabs are opened before the rename, so their trees already list the old name and have
    // to be updated in place.
    for (tab_type kind : {TAB_PLAYBACK, TAB_RECORDPLAN, TAB_EMAP})
        window->slot_TabOpen(kind, 1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* channels = ShowPage<CChannelPage>(config);
    ASSERT_NE(channels, nullptr);
    channels->Channel()->setCurrentIndex(1);
    channels->Reload();
    ASSERT_EQ(channels->Name()->text(), "Cam2");
    // Counts trees, not items: a tree that shows the text at several depths adds one. The
    // recursive match is needed because channels sit below their device.
    auto treesShowing = [&](const QString& text) {
        int trees = 0;
        for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
            trees += !tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
        return trees;
    };
    // Taken before the rename as the yardstick: afterwards at least this many trees must show the
    // new name.
    const int treesWithChannels = treesShowing("Cam2");
    ASSERT_GE(treesWithChannels, 3) << "the pages' trees list the channel";

    channels->Name()->setText(QStringLiteral("Gate Nord \u00e4\u00f6"));
    // The codec is picked by its stored value and not by its position in the list; the same 2 is
    // expected in the device's record.
    channels->Codec()->setCurrentIndex(channels->Codec()->findData(2));
    channels->MainFps()->setValue(15);
    channels->slot_Save();
    // One save has two outcomes here: the status counts as failed because of the name, yet the
    // text also says that the rest was saved. The two characters are listed with a space between
    // them.
    const QString told = channels->Status()->text();
    EXPECT_TRUE(channels->Status()->property("failed").toBool()) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\u00e4 \u00f6"))) << told.toStdString();
    EXPECT_TRUE(told.contains("other settings were saved")) << told.toStdString();
    const QByteArray encoding = Record(19, 1);
    EXPECT_EQ(IntAt(encoding, 4), 2) << "H.265";
    EXPECT_EQ(IntAt(encoding, 16), 15) << "main stream frame rate";
    EXPECT_EQ(Record(31, -1).mid(64, 4), QByteArray("Cam2")) << "the name was not sent";

    channels->Name()->setText("Gate Nord");
    channels->slot_Save();
    EXPECT_EQ(channels->Status()->text(), "Saved.");
    // Ten bytes for nine letters: the last one is the terminating zero, so the name is known to
    // end there.
    EXPECT_EQ(Record(31, -1).mid(64, 10), QByteArray("Gate Nord", 10));
    // The trees are updated some time after the save, hence the wait. Both halves are needed: no
    // tree may keep the old name, and none that listed it may have lost the channel.
    EXPECT_TRUE(WaitFor([&] { return treesShowing("Cam2") == 0 && treesShowing("Gate Nord") >= treesWithChannels; }, 15000))
        << "trees still showing the old name: " << treesShowing("Cam2") << ", the new: " << treesShowing("Gate Nord");
}

TEST_F(DeviceConfigTest, ASilentDeviceEndsTheWaitAndThePageSaysSo)
{
    StartRecorder(1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    // The device goes silent only after the page is open, so the read made by ShowPage is the one
    // that gets no answer.
    ASSERT_EQ(devsim.Control("fault dvr silent on").at(0), "OK");
    auto* network = ShowPage<CNetworkPage>(config);
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->Status()->property("failed").toBool());
    EXPECT_EQ(network->Status()->text(), "Could not read the settings from the device.");
    devsim.Control("fault dvr silent off");
    // A second read on the same page must succeed, which shows that the wait given up earlier left
    // nothing behind to block the next request.
    network->Reload();
    EXPECT_FALSE(network->Status()->property("failed").toBool()) << "the GUI and the device are free again";
}

// An answer that never comes: another request's answer does not end the wait, the bound does, and
// the answer that comes late is not taken for the next request's.
TEST_F(DeviceConfigTest, AnAnswerThatNeverComesEndsInTheBound)
{
    StartRecorder(1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    CSubRemoteCfg* host = config->Host();
    auto* network = ShowPage<CNetworkPage>(config);
    ASSERT_NE(network, nullptr);
    ASSERT_FALSE(network->Status()->property("failed").toBool());
    // Atomic, so the number can be passed on whichever thread calls the handler. It stays 0 if no
    // answer arrives.
    std::atomic<uint32_t> held{0};
    // Takes the place of the normal delivery. The host is given a success for a number 1000
    // higher, which it must ignore, while the true number is kept for the late answer below.
    CPageHandlers::Get().remoteCfgGet = [host, &held](uint32_t seq, int command, uint64_t buffer, int) {
        host->OnGetConfigAck(seq + 1000, command, buffer, 0);
        held = seq;
    };
    network->Reload();
    // Without this check the test could pass because the device never answered at all.
    EXPECT_NE(held.load(), 0u) << "the device answered, the host did not hear it";
    EXPECT_EQ(network->Status()->text(), "Could not read the settings from the device.");
    EXPECT_EQ(host->LastResult(), -1);
    // Now the right number arrives with result 0, but the wait is over. Were it accepted,
    // LastResult would change from -1 to 0.
    host->OnGetConfigAck(held.load(), 41, 0, 0);
    EXPECT_EQ(host->LastResult(), -1) << "too late";
}

TEST_F(DeviceConfigTest, FirmwareUpgradeShowsItsProgressAndARefusedImageIsTold)
{
    StartRecorder(1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* upgrade = ShowPage<CUpgradePage>(config);
    ASSERT_NE(upgrade, nullptr);
    TempFolder folder;
    const QString image = QString::fromStdString(folder.Root() + "/firmware.bin");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'F'));
    }
    upgrade->FirmwarePath()->setText(image);
    upgrade->slot_Upgrade();
    // slot_Upgrade returns while the transfer is still under way; the end is seen only through the
    // progress bar, which the test waits for.
    EXPECT_EQ(upgrade->Status()->text(), "Upgrading...") << "the upgrade request alone, no write besides";
    EXPECT_TRUE(WaitFor([&] { return upgrade->Progress()->value() == 100; }, 30000));
    EXPECT_EQ(upgrade->Status()->text(), "Upgrade finished.");
    // The simulator counts what it took: one upgrade, and as many bytes as the file has.
    EXPECT_EQ(devsim.Control("firmware dvr").at(0), "OK upgrades=1 bytes=4096");

    // An empty image: the device refuses it and the operator is told.
    const QString empty = QString::fromStdString(folder.Root() + "/empty.bin");
    {
        // Opening for writing creates the file, and closing it unwritten leaves it at 0 bytes.
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Created before the upgrade starts, so that it is there when the refusal box appears.
    CMessageBoxReader boxes;
    upgrade->FirmwarePath()->setText(empty);
    upgrade->slot_Upgrade();
    EXPECT_TRUE(WaitFor([&] { return !boxes.Told().isEmpty(); }, 10000));
    EXPECT_TRUE(boxes.Told().contains("not support")) << boxes.Told().toStdString();
    // The counters stand where the first upgrade left them, so the empty image did not count.
    EXPECT_EQ(devsim.Control("firmware dvr").at(0), "OK upgrades=1 bytes=4096");
}

TEST_F(DeviceConfigTest, AFirmwareFileThatIsMissingOrUnreadableIsNamedAndNothingIsSent)
{
    StartRecorder(1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* upgrade = ShowPage<CUpgradePage>(config);
    ASSERT_NE(upgrade, nullptr);
    TempFolder folder;
    // The second case passes the folder itself: the path exists but cannot be opened as a file,
    // which tells the two messages apart.
    const struct { std::string path; const char* told; } cases[] = {
        {folder.Root() + "/no such firmware.bin", "The firmware file does not exist."},
        {folder.Root(), "The firmware file cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new reader for each case, so a box from one turn cannot be taken for the next one's.
        CMessageBoxReader boxes;
        upgrade->FirmwarePath()->setText(QString::fromStdString(c.path));
        upgrade->slot_Upgrade();
        EXPECT_EQ(upgrade->Status()->text(), c.told);
        EXPECT_TRUE(upgrade->Status()->property("failed").toBool());
        EXPECT_TRUE(boxes.Told().isEmpty()) << "no word of the device: " << boxes.Told().toStdString();
        // Still zero after each case: the page stops at the file and does not reach the device.
        EXPECT_EQ(devsim.Control("firmware dvr").at(0), "OK upgrades=0 bytes=0");
    }
}

TEST_F(DeviceConfigTest, ADeviceUserWithNoNameATakenNameOrATooLongNameIsRefusedWithItsReason)
{
    StartRecorder(1);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* users = ShowPage<CUserPage>(config);
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->Accounts()->rowCount(), 1);
    const QString forty(40, QChar('g'));
    // Lengths are counted in bytes, not characters: sixteen times U+00E4 is only 16 characters but
    // 32 bytes in UTF-8, one over the limit. A name of blanks is treated like an empty one. The
    // last case has a good name, so the password alone is to blame.
    const struct { QString name, password; const char* told; } cases[] = {
        {"", "s3cret", "Enter a user name."},
        {"   ", "s3cret", "Enter a user name."},
        {"admin", "s3cret", "The device already has a user of this name."},
        {forty, "s3cret", "The user name is too long for the device (at most 31 bytes)."},
        {QString(16, QChar(0x00E4)), "s3cret", "The user name is too long for the device (at most 31 bytes)."},
        {"guard", forty, "The password is too long for the device (at most 31 bytes)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        users->NewName()->setText(c.name);
        users->NewPassword()->setText(c.password);
        // If the field cut its input, the 40 letters would shrink to a name that fits and be
        // accepted as another user.
        EXPECT_EQ(users->NewName()->text(), c.name) << "typed whole, not cut";
        users->slot_Add();
        EXPECT_EQ(users->Status()->text(), c.told);
        EXPECT_TRUE(users->Status()->property("failed").toBool());
        EXPECT_EQ(users->Accounts()->rowCount(), 1);
        // The table on screen could be right by chance, so the device's own count is read as well.
        EXPECT_EQ(IntAt(Record(1, -1), 421200), 1) << "nothing written to the device";
    }
    // A name of 31 bytes fits.
    users->NewName()->setText(QString(31, QChar('g')));
    users->NewPassword()->setText("s3cret");
    // The limit itself is allowed: 31 one-byte letters pass, where the 32 bytes above were
    // refused.
    users->slot_Add();
    EXPECT_EQ(users->Status()->text(), "Saved.");
    EXPECT_EQ(users->Accounts()->rowCount(), 2);
}

TEST_F(DeviceConfigTest, ChannelNamesOfA32ChannelRecorderOverBothPages)
{
    StartRecorder(32);
    CChannelNameWidget dialog;
    // This also shows the dialog, without which the isVisible checks on its buttons would be false
    // whatever their state.
    HandNamesTo(&dialog);
    ASSERT_TRUE(dialog.Exec(devId, 32));
    EXPECT_TRUE(dialog.m_btnNext->isVisible());
    EXPECT_FALSE(dialog.m_btnPre->isEnabled());
    EXPECT_EQ(dialog.RowEdit(0)->text(), "Cam1");
    dialog.RowEdit(0)->setText("Front");
    dialog.slot_onNextPage();
    // A page has 16 rows, so row 0 of the second page is channel 16 + 0 + 1 = 17 and row 15 is
    // channel 32, the last one.
    EXPECT_EQ(dialog.RowLabel(0)->text(), "17");
    EXPECT_EQ(dialog.RowEdit(15)->text(), "Cam32");
    dialog.RowEdit(15)->setText("Back");
    // Changing the page must first take over the edits of the page being left; both directions are
    // tried, with "Back" typed on the second page and "Front" on the first.
    dialog.slot_onPrevious();
    EXPECT_EQ(dialog.RowEdit(0)->text(), "Front") << "the first page's edit was kept";
    dialog.slot_onNextPage();
    // Set up before OK is clicked, so a result that comes at once is counted too.
    QSignalSpy result(CConfigureHandle::GetInstance(), SIGNAL(sig_SetChannelResult(long, int)));
    dialog.slot_onOkClick();
    // What went to the bridge: both pages' names, the rest as the device gave them.
    EXPECT_STREQ(dialog.Names().Channels[0].Name, "Front");
    EXPECT_STREQ(dialog.Names().Channels[31].Name, "Back");
    EXPECT_STREQ(dialog.Names().Channels[30].Name, "Cam31");
    // Index 40 is beyond the 32 channels; the table has room for it, but it must stay empty.
    EXPECT_STREQ(dialog.Names().Channels[40].Name, "");

    // The device library writes no name table, so the device refuses; the store has its names back.
    ASSERT_TRUE(WaitFor([&] { return result.size() == 1; }, 10000));
    // The second argument is the result; -1 is the refusal.
    EXPECT_EQ(result[0][1].toInt(), -1);
    VG_CHANNELNAME_CFG stored;
    // Read into a new structure, so the names come from the store and not from the dialog's edited
    // copy.
    COrgDataStore::GetInstance()->GetChannelNames(devId, stored);
    EXPECT_STREQ(stored.Channels[0].Name, "Cam1");
    EXPECT_STREQ(stored.Channels[31].Name, "Cam32");
    EXPECT_EQ(Record(31, -1).mid(0, 5), QByteArray("Cam1\0", 5));
}

TEST_F(DeviceConfigTest, TheChannelNameDialogTakesOnlyTheDevicesChannels)
{
    StartRecorder(3);
    CChannelNameWidget dialog;
    HandNamesTo(&dialog);
    ASSERT_TRUE(dialog.Exec(devId, 3));
    // Three channels fit into the 16 rows, so there is nothing to page to and both buttons are
    // hidden.
    EXPECT_FALSE(dialog.m_btnNext->isVisible()) << "one page";
    EXPECT_FALSE(dialog.m_btnPre->isVisible());
    EXPECT_TRUE(dialog.RowEdit(2)->isEnabled());
    EXPECT_FALSE(dialog.RowEdit(3)->isEnabled());
    // A disabled edit that shows an older text is not taken, on OK nor on a page change; a
    // shortened name leaves nothing of the former one.
    dialog.RowEdit(3)->setText("Stale");
    dialog.RowEdit(1)->setText("C");
    // The slots are called directly, since the hidden buttons cannot be clicked; even then the
    // rows must be taken over correctly.
    dialog.slot_onNextPage();
    dialog.slot_onPrevious();
    dialog.slot_onOkClick();
    EXPECT_STREQ(dialog.Names().Channels[3].Name, "");
    EXPECT_STREQ(dialog.Names().Channels[1].Name, "C");
    // Looks past the end of the string. Writing "C" and its zero over "Cam2" would leave the bytes
    // C, 0, m, 2, which the string comparison above accepts and this one does not.
    EXPECT_EQ(std::memcmp(dialog.Names().Channels[1].Name, "C\0\0\0", 4), 0);
}

// Every settings page of the tab in both skins, kept in the build folder to be looked at.
class DeviceConfigShots : public DeviceConfigTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeviceConfigShots, EveryPageIsShownInTheTab)
{
    UseSkin(GetParam());
    // The client's whole style, as start-up applies it.
    qApp->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
    // Takes the style off again in its destructor, so this also happens when an ASSERT leaves the
    // test early; the application object is shared with the tests that follow.
    struct PlainStyleAfter {
        ~PlainStyleAfter() { qApp->setStyleSheet(QString()); }
    } plainAfter;
    // Makes sure that OpenPage builds the page after the skin and the style are set.
    DropConfigPage();
    StartRecorder(4);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* tabs = config->Host()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Fixes the number of pages, so a page that goes missing fails here and does not merely drop
    // out of the loop.
    ASSERT_EQ(tabs->count(), 6);
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        auto* page = qobject_cast<CConfigurePage*>(tabs->currentWidget());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->Status()->property("failed").toBool())
            << tabs->tabText(t).toStdString() << ": " << page->Status()->text().toStdString();
        EXPECT_TRUE(page->isEnabled());
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        // The name is made from the skin number and the tab's text in lower case, so the two runs
        // do not overwrite each other's pictures.
        window->grab().save(QStringLiteral(RURIVI_MAINWINDOW_SHOTS "/devconfig_%1_%2.png")
                                .arg(GetParam())
                                .arg(tabs->tabText(t).toLower()));
    }
}

// Runs the test twice, once with skin 1 and once with skin 2.
INSTANTIATE_TEST_SUITE_P(BothSkins, DeviceConfigShots, ::testing::Values(1, 2));

}  // namespace

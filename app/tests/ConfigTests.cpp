// Config.ini: parse rules, what LoadConfig reads, the defaults and the protected secrets.
#include <QSettings>

#include <gtest/gtest.h>

#include "app/CCipherKey.h"
#include "app/CConfigIni.h"
#include "app/CConfigValue.h"
#include "app/CGlobalContext.h"
#include "app/CSettingsFile.h"
#include "TempTree.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the place is set; no key file is written. Tests that protect a secret therefore
        // rely on a key being made in the new folder.
        CCipherKey::Instance().SetKeyFile(m_tree.Path("Organization/Cipher.ini").toStdString());
        m_tree.MakeFolder("Organization");
    }
    void WriteConfig(const QByteArray& text) { m_tree.Write("Organization/Config.ini", text); }
    // Opens the file anew on each call, so it sees what is on disk and not what a context holds in
    // memory. A missing key gives an empty text.
    QString ReadKey(const QString& key)
    {
        QSettings ini(m_tree.Path("Organization/Config.ini"), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        return ini.value(key).toString();
    }

    TempTree m_tree;
};

}  // namespace

// Runs each text through all three conversions, because they differ in strictness. ToBool takes
// only the exact "true", ToInt needs the whole text to be a number, and ToLeadingInt reads as far
// as the digits go.
TEST(ConfigValue, ParseRules)
{
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
        int asLead;
    };
    // "2x" is 0 for ToInt but 2 for ToLeadingInt, which also skips leading spaces and keeps the
    // sign. A number too large gives 0 from the first and stops at the highest 32-bit value in the
    // second.
    const Case cases[] = {
        {"true", true, 0, 0},
        {"True", false, 0, 0},
        {"1", false, 1, 1},
        {"TRUE", false, 0, 0},
        {"2x", false, 0, 2},
        {"3x", false, 0, 3},
        {"12abc", false, 0, 12},
        {"  -7 days", false, 0, -7},
        {"+15", false, 15, 15},
        {"-42", false, -42, -42},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"99999999999", false, 0, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant value(QString::fromLatin1(c.text));
        EXPECT_EQ(CConfigValue::ToBool(value), c.asBool);
        EXPECT_EQ(CConfigValue::ToInt(value), c.asInt);
        EXPECT_EQ(CConfigValue::ToLeadingInt(value), c.asLead);
    }
    // An invalid value, as a missing key gives, must act like an empty text.
    EXPECT_FALSE(CConfigValue::ToBool(QVariant()));
    EXPECT_EQ(CConfigValue::ToInt(QVariant()), 0);
    EXPECT_EQ(CConfigValue::ToText(QVariant()), QString());
}

// The constructor already loads the file, so the members can be checked at once. Some values are
// odd on purpose, to show which conversion a member uses.
TEST_F(ConfigTest, LoadConfigReadsEveryGroup)
{
    WriteConfig("[Login]\nAutoLogin=true\n"
                "[Basic]\nInit=2\nScale=3\nAutoPower=True\nReplayTime=15\nDisablehscloud=true\n"
                "[Alarm]\nPopDialog=true\nAlarm_Motion=/s/motion.wav\nAlarm_LicenseDetect=/s/l.wav\nSelect=4\n"
                "[Device]\nAutoFill=true\nPort=34567\nUserName=admin\nPassWord=plain\n"
                "[System]\nLanguage=English\nCheckDate=3x\nCheckTime=03:30\n"
                "[Storage]\nPicturePath=/p\nRecord=2\nMiniLimitSpace=500MB\nHandlePackInterval=20\nisTimeCover=true\n"
                "[Logs]\nAlarmLogSaveTime=30\n"
                "[vveye]\nServerIP=10.0.0.1\nServerPort=8000\ntype=2\n"
                "[P2P]\np2p=6\n"
                "[About]\nName=\"Rurivi, client\"\nVersion=1.0\n");
    CGlobalContext c(m_tree.AppDir());
    EXPECT_TRUE(c.AutoLogin);
    EXPECT_EQ(c.Init, 2);
    EXPECT_EQ(c.Scale, 3);
    // The file says "True", which does not count as true.
    EXPECT_FALSE(c.AutoPower);
    EXPECT_EQ(c.ReplayTime, 15);
    EXPECT_TRUE(c.Disablehscloud);
    EXPECT_TRUE(c.PopDialog);
    // The slot is fixed by the key name, not by the order in the file: Alarm_Motion is slot 1,
    // Alarm_LicenseDetect slot 18, and a sound that is not named stays empty.
    EXPECT_EQ(c.AlarmSounds[1], "/s/motion.wav");
    EXPECT_EQ(c.AlarmSounds[18], "/s/l.wav");
    EXPECT_EQ(c.AlarmSounds[0], "");
    EXPECT_EQ(c.Select, 4);
    EXPECT_TRUE(c.AutoFill);
    EXPECT_EQ(c.Port, "34567");
    EXPECT_EQ(c.PassWord, "plain");   // clear text of an earlier version is taken as it is
    EXPECT_EQ(c.Language, "English");
    // Read from "3x", so trailing characters are tolerated here, as in "500MB" below.
    EXPECT_EQ(c.CheckDate, 3);
    EXPECT_EQ(c.CheckTime, "03:30");
    EXPECT_EQ(c.PicturePath, "/p");
    EXPECT_EQ(c.Record, 2);
    EXPECT_EQ(c.MiniLimitSpace, 500);
    EXPECT_EQ(c.HandlePackInterval, 20);
    EXPECT_TRUE(c.isTimeCover);
    EXPECT_EQ(c.AlarmLogSaveTime, 30);
    EXPECT_EQ(c.ServerIP, "10.0.0.1");
    EXPECT_EQ(c.ServerPort, 8000);
    EXPECT_EQ(c.type, 2);
    EXPECT_EQ(c.p2p, 6);
    EXPECT_EQ(c.Name, "Rurivi, client");
    EXPECT_EQ(c.Version, "1.0");
}

// Loads the same context several times from a shrinking file. A key that has gone must put its
// member back to the default; otherwise a value from the earlier load would live on.
TEST_F(ConfigTest, MissingKeysResetTheirMembers)
{
    WriteConfig("[Alarm]\nAlarm_Alarm=/a.wav\nPopDialog=true\n[Basic]\nInit=1\n");
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.AlarmSounds[0], "/a.wav");
    WriteConfig("[Basic]\nScale=1\n");   // no Alarm group at all
    c.LoadConfig();
    for (const QString& sound : c.AlarmSounds)
        EXPECT_TRUE(sound.isEmpty());
    EXPECT_TRUE(c.PopDialog) << "the alarm pop-up is on until the file turns it off";
    // Init was 1 in the first file and is absent from the second.
    EXPECT_EQ(c.Init, 0);
    EXPECT_EQ(c.Scale, 1);
    WriteConfig("[Alarm]\nPopDialog=false\n");
    c.LoadConfig();
    EXPECT_FALSE(c.PopDialog);
}

// With DefaultPath set, loading first writes the standard sounds and folders and then reads them,
// so the members show the new values straight away. A choice already in the file is overwritten:
// Select goes from 5 to 0.
TEST_F(ConfigTest, DefaultPathWritesSoundsAndFoldersFirst)
{
    m_tree.MakeFolder("sound/en");
    WriteConfig("[Login]\nDefaultPath=true\n[System]\nLanguage=English\n[Alarm]\nSelect=5\n");
    CGlobalContext c(m_tree.AppDir());
    const QString sounds = QDir(m_tree.Path("sound/en")).absolutePath();
    EXPECT_EQ(c.AlarmSounds[1], sounds + "/motion detect.wav");
    // Not every slot has a standard sound; slot 10 stays empty.
    EXPECT_EQ(c.AlarmSounds[10], "");
    EXPECT_EQ(c.Select, 0);
    EXPECT_EQ(c.PicturePath, c.OrgPath + "/Picture");
    EXPECT_EQ(c.BackupRecordPath, c.OrgPath + "/BackupRecordPath");
    // The flag is turned off in memory and in the file. Left at true on disk, it would ask for the
    // defaults again at the next load and undo later choices.
    EXPECT_FALSE(c.DefaultPath);
    EXPECT_EQ(ReadKey("Login/DefaultPath"), "false");
}

TEST_F(ConfigTest, SoundFolderFollowsTheLanguage)
{
    struct Case {
        const char* language;
        const char* folder;
    };
    // Only Chinese and English have folders of their own; another language and an empty one share
    // "else".
    const Case cases[] = {{"Chinese", "sound/zh_cn"}, {"English", "sound/en"}, {"French", "sound/else"}, {"", "sound/else"}};
    // All three folders must exist before the loop, since a missing one gives names without a
    // folder.
    m_tree.MakeFolder("sound/zh_cn");
    m_tree.MakeFolder("sound/en");
    m_tree.MakeFolder("sound/else");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Rewrites the whole file, which also sets DefaultPath again after the previous round
        // turned it off.
        WriteConfig(QByteArray("[Login]\nDefaultPath=true\n[System]\nLanguage=") + c.language + "\n");
        CGlobalContext context(m_tree.AppDir());
        EXPECT_EQ(context.AlarmSounds[0], QDir(m_tree.Path(c.folder)).absolutePath() + "/alarm sensor.wav");
    }
}

// With no sound folder present the folder part is empty, and what remains is the slash and the
// file name.
TEST_F(ConfigTest, MissingSoundFolderGivesBareFileNames)
{
    WriteConfig("[Login]\nDefaultPath=true\n");
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.AlarmSounds[3], "/video lost.wav");
}

TEST_F(ConfigTest, ProtectedSecretsAreReadBackAndNeverClear)
{
    // Protect comes before any configuration is written: the key file does not exist yet, and a
    // new key is refused once an "enc:" value lies beside it.
    const QString stored = CConfigValue::Protect("dvr pass");
    EXPECT_TRUE(CConfigValue::IsProtected(stored));
    EXPECT_FALSE(stored.contains("dvr"));
    EXPECT_EQ(CConfigValue::Unprotect(stored), "dvr pass");
    // Text without the mark is taken as it is, so a password entered in the file by hand keeps
    // working.
    EXPECT_EQ(CConfigValue::Unprotect("typed by hand"), "typed by hand");
    // Marked but not decipherable: the result is empty, and the stored characters are not passed
    // off as a password.
    EXPECT_EQ(CConfigValue::Unprotect("enc:XYZ"), "");
    const QString longSecret(300, 'p');
    // Far beyond the 95 bytes that a single DecryptPassword call can give back, yet a long secret
    // must return whole.
    EXPECT_EQ(CConfigValue::Unprotect(CConfigValue::Protect(longSecret)), longSecret);

    WriteConfig(QByteArray("[Device]\nPassWord=") + stored.toLatin1() + "\n[vveye]\nLoginPwd=" +
                CConfigValue::Protect("p2p").toLatin1() + "\n");
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.PassWord, "dvr pass");
    EXPECT_EQ(c.LoginPwd, "p2p");
}

// QSettings would split an unquoted value at its commas into a list; here a path with a comma must
// stay one text. Each value is stored under two keys and also read directly with ReadSetting, and
// all three ways must agree.
TEST_F(ConfigTest, TextValuesReadBackAsTheFileHoldsThem)
{
    struct Case {
        const char* stored;   // the value as it stands in the file
        const char* text;
    };
    // Spaces around a value are dropped unless quotes enclose them. Escapes are resolved, so
    // "\x4e2d" becomes one Chinese character, and a doubled "@" at the start stands for a single
    // one.
    const Case cases[] = {
        {"/data/a,b/Picture", "/data/a,b/Picture"},          // typed by hand: one folder, not two
        {"/data/a, b/Picture", "/data/a, b/Picture"},
        {"a,,b,", "a,,b,"},
        {"\"/data/a,b/Picture\"", "/data/a,b/Picture"},      // the settings class's own quoting
        {"  /p  ", "/p"},
        {"\" /p \"", " /p "},
        {"x\\ty\\\\z", "x\ty\\z"},
        {"\\x4e2d", "\xe4\xb8\xad"},
        {"\xe4\xb8\xad, \xe6\x96\x87", "\xe4\xb8\xad, \xe6\x96\x87"},
        {"@@home", "@home"},
        {"before;after", "before"},                          // ";" starts a comment
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteConfig(QByteArray("[Storage]\nPicturePath=") + c.stored + "\n[About]\nName=" + c.stored + "\n");
        CGlobalContext context(m_tree.AppDir());
        EXPECT_EQ(context.PicturePath, QString::fromUtf8(c.text));
        EXPECT_EQ(context.Name, QString::fromUtf8(c.text));
        EXPECT_EQ(CConfigValue::ToText(CConfigValue::ReadSetting(m_tree.Path("Organization/Config.ini"),
                                                                 "Storage/PicturePath")),
                  QString::fromUtf8(c.text));
    }
}

// The reverse direction: QSettings adds its own quotes and escapes when it writes, and the
// application's reader has to undo them exactly. The texts are those that need such treatment,
// such as outer spaces, quotes, semicolons, line breaks and a leading "@".
TEST_F(ConfigTest, WhatTheSettingsClassWritesReadsBackUnchanged)
{
    const QStringList texts = {"/data/a,b/Picture", "a, b", " lead", "tail ", "q\"uote", "semi;colon", "@at",
                               "back\\slash", "tab\tin", "line\nbreak", "eq=uals", "\xe4\xb8\xad, \xe6\x96\x87", ""};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Empties the file, so nothing from the previous text can satisfy the checks.
        WriteConfig("");
        {
            // The block ends the life of this object, and its destructor writes the pending values
            // to disk. The context created below would otherwise read an empty file.
            QSettings ini(m_tree.Path("Organization/Config.ini"), QSettings::IniFormat);
            ini.setIniCodec("UTF-8");
            ini.setValue("Storage/HandleRecordPath", text);
            ini.setValue("Device/UserName", text);
            ini.setValue("Login/AutoLogin", "true");
        }
        CGlobalContext context(m_tree.AppDir());
        EXPECT_EQ(context.HandleRecordPath, text);
        EXPECT_EQ(context.UserName, text);
        // A plain value next to the awkward ones must survive too, which shows that their quoting
        // does not spill over into other keys.
        EXPECT_TRUE(context.AutoLogin);
    }
}

// One text holds the special cases together: a byte order mark, mixed line ends, a comment, spaces
// inside a group's brackets and a group that appears twice. Keys before the first group and keys
// under [General] are both stored without a group name.
TEST(SettingsFile, GroupsCommentsAndTheGeneralSection)
{
    const auto values = CSettingsFile::Parse("\xEF\xBB\xBFtop=7\n; a comment=no\n[General]\nwidth = 3 \n"
                                             "[ Alarm ]\r\nSelect=4\r\nno equals sign\n[Alarm]\nSelect=5\n"
                                             "Quoted=\"two\nlines\"\nJoined=one\\\r\ntwo\n");
    EXPECT_EQ(values.value("top"), "7");
    EXPECT_EQ(values.value("width"), "3");
    EXPECT_EQ(values.value("Alarm/Select"), "5");   // the last one stands
    EXPECT_EQ(values.value("Alarm/Quoted"), "two\nlines");
    EXPECT_EQ(values.value("Alarm/Joined"), "onetwo");   // a backslash at the line end joins the lines
    EXPECT_FALSE(values.contains("; a comment"));
    // Top, width, Select, Quoted and Joined; the comment and the line without an equals sign add
    // nothing, and the repeated Select counts once.
    EXPECT_EQ(values.size(), 5);
    // A file that cannot be read behaves like one without keys.
    EXPECT_FALSE(CSettingsFile("/no/such/Config.ini").Value("top").isValid());
}

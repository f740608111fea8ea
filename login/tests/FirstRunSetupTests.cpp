// The first run's writes in a temporary organisation folder, and what the login then accepts.
#include "CFirstRunSetup.h"
#include "CLoginSession.h"
#include "CPasswordRules.h"
#include "LoginTree.h"
#include "store/XMLViewInfo.h"

#include <QDir>
#include <QFile>

namespace {

// Builds three numbered questions and answers. The comma in each question is there on purpose: an
// unquoted comma in an ini value is read back as a list, so the text must survive the settings
// file as one string.
FirstRunChoices Choices(const QString& password = QStringLiteral("secret12"), bool autoLogin = false)
{
    FirstRunChoices choices;
    choices.password = password;
    for (int i = 0; i < 3; ++i) {
        choices.questions[i] = QStringLiteral("Question number %1, with a comma").arg(i + 1);
        choices.answers[i] = QStringLiteral("Answer %1").arg(i + 1);
    }
    choices.autoLogin = autoLogin;
    return choices;
}

// Counts a raw substring, so callers end the tag name with a blank: "<Role " matches neither
// "<Roles>" nor "<RoleInfo>".
int Count(const QByteArray& text, const char* part)
{
    return text.count(part);
}

}  // namespace

class FirstRunSetupTest : public LoginTree {
protected:
    // Makes a new setup object for each run and keeps its problem text in the fixture, so that a
    // failing assertion can print it after the object is gone.
    bool Run(const FirstRunChoices& choices)
    {
        CFirstRunSetup setup(*context, Store());
        const bool done = setup.Run(choices);
        problem = setup.Problem();
        return done;
    }
    QString problem;
};

TEST_F(FirstRunSetupTest, ReplacesTheFilesWithTheAdministratorAndThenTheLoginAcceptsHim)
{
    // Starts from accounts with other ids and from two files that are not well-formed XML. The run
    // has to replace them: a merge would keep the old role and user, and the counts below would be
    // 2.
    tree.Write("Organization/roleinfo.xml", "<RoleInfo><MaxID value=\"4\"/><Roles><Role id=\"4\" name=\"old\"/></Roles></RoleInfo>");
    tree.Write("Organization/userinfo.xml", "<UserInfo><MaxID value=\"9\"/><Users><User id=\"9\" name=\"old\"/></Users></UserInfo>");
    tree.Write("Organization/viewinfo.xml", "not xml at all");
    tree.Write("Organization/data.xml", "<broken");
    SetSettings({{"Login/First", "true"}});
    MakeContext();

    ASSERT_TRUE(Run(Choices())) << problem.toStdString();

    const QByteArray roles = tree.Read("Organization/roleinfo.xml");
    EXPECT_EQ(Count(roles, "<Role "), 1);
    // Id 1, not 5, shows that the numbering starts over instead of going on from the old MaxID of
    // 4.
    EXPECT_EQ(XMLRoleInfo::GetRoleID("admin"), "1");
    EXPECT_EQ(XMLRoleInfo::GetDesc("admin"), "admin role");
    const QByteArray users = tree.Read("Organization/userinfo.xml");
    EXPECT_EQ(Count(users, "<User "), 1);
    EXPECT_EQ(XMLUserInfo::GetRoleID("admin"), "1");
    EXPECT_EQ(XMLUserInfo::GetDesc("admin"), "admin user");
    EXPECT_FALSE(users.contains("secret12"));
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    EXPECT_EQ(groups.values(), QStringList{"ViewGroud"});
    const QByteArray data = tree.Read("Organization/data.xml");
    EXPECT_EQ(Count(data, "<Org "), 1) << data.toStdString();

    EXPECT_EQ(Setting("Login/First"), "false");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Setting(QStringLiteral("Login/Question%1").arg(i)), QStringLiteral("Question number %1, with a comma").arg(i));
        const QString answer = Setting(QStringLiteral("Login/Answer%1").arg(i));
        EXPECT_FALSE(answer.isEmpty());
        // Upper-case hex has no letters such as n or s, so finding the word would mean that the
        // answer was stored as typed.
        EXPECT_FALSE(answer.contains("Answer"));
    }
    EXPECT_EQ(Setting("Storage/PicturePath"), Org("Picture"));
    EXPECT_EQ(Setting("Storage/HandleRecordPath"), Org("HandleRecord"));
    EXPECT_EQ(Setting("Storage/RemoteRecordPath"), Org("RemoteRecord"));
    EXPECT_EQ(Setting("Storage/BackupRecordPath"), Org("BackupRecordPath"));
    EXPECT_EQ(Setting("Alarm/Select"), "0");
    // Without automatic login the run remembers no password and sets no user, and LoginNeeded
    // stays true, so the start-up goes on to the login dialog.
    EXPECT_FALSE(HasSetting("Login/PW"));
    EXPECT_TRUE(context->LoginNeeded);
    EXPECT_TRUE(context->CurrentUser.isEmpty());

    CLoginSession login(*context, Store());
    EXPECT_EQ(login.LogIn({"admin", "secret12", false, false}), CLoginSession::Outcome::Accepted);
    EXPECT_EQ(context->MenuRights, 65535);
}

TEST_F(FirstRunSetupTest, AutoLoginLeavesTheAdministratorLoggedInAndRemembered)
{
    ASSERT_TRUE(Run(Choices(QStringLiteral("secret12"), true))) << problem.toStdString();

    EXPECT_FALSE(context->LoginNeeded);
    EXPECT_EQ(context->CurrentUser, "admin");
    EXPECT_EQ(context->MenuRights, 65535);
    EXPECT_EQ(context->ChannelRights, (QMap<QString, QString>{{"admin", "admin"}}));
    EXPECT_TRUE(context->AutoLogin);
    EXPECT_EQ(Store().GetCurrentUserName(), "admin");
    EXPECT_EQ(Setting("Login/User"), "admin");
    // The remembered password must be the very text stored in userinfo.xml, still enciphered.
    EXPECT_EQ(Setting("Login/PW"), XMLUserInfo::GetPassword("admin"));
    EXPECT_EQ(Setting("Login/RemeberPW"), "true");
    EXPECT_EQ(Setting("Login/AutoLogin"), "true");
}

TEST_F(FirstRunSetupTest, SoundKeysFollowTheLanguageAndItsFolder)
{
    // Only the English folder is made, which tells the cases apart: English gets an absolute path
    // before its file names, Chinese gets the same names with an empty folder, and Deutsch gets
    // alarm sensor.wav for the three keys checked.
    tree.MakeFolder("sound/en");
    const QString en = QDir(tree.Path("sound/en")).absolutePath();
    const struct {
        const char* language;
        QString folder;
        const char* motion;
        const char* disconnect;
    } cases[] = {
        {"English", en, "/motion detect.wav", "/disconnect.wav"},
        {"Chinese", QString(), "/motion detect.wav", "/disconnect.wav"},   // no zh_cn folder: bare names
        {"Deutsch", QString(), "/alarm sensor.wav", "/alarm sensor.wav"},
    };
    for (const auto& c : cases) {
        SetSettings({{"System/Language", c.language}});
        ASSERT_TRUE(Run(Choices())) << problem.toStdString();
        EXPECT_EQ(Setting("Alarm/Alarm_Motion"), c.folder + c.motion) << c.language;
        EXPECT_EQ(Setting("Alarm/Alarm_Disconnect"), c.folder + c.disconnect) << c.language;
        EXPECT_EQ(Setting("Alarm/Alarm_Alarm"), c.folder + "/alarm sensor.wav") << c.language;
    }
    QSettings ini(Org("Config.ini"), QSettings::IniFormat);
    ini.beginGroup("Alarm");
    // One key for each sound plus Alarm/Select. Three runs have gone over the same file by now, so
    // they must overwrite the keys of the run before, not add to them.
    EXPECT_EQ(ini.childKeys().size(), CFirstRunSetup::kAlarmSoundCount + 1);
}

TEST_F(FirstRunSetupTest, AFailedWriteIsNamedAndTheFirstRunStaysDue)
{
    const struct {
        const char* blocked;   // made a folder, so the file cannot be written
        const char* named;
    } cases[] = {
        {"roleinfo.xml", "roleinfo.xml"},
        {"userinfo.xml", "userinfo.xml"},
        {"viewinfo.xml", "viewinfo.xml"},
        {"data.xml", "data.xml"},
        {"Config.ini", "Config.ini"},
    };
    for (const auto& c : cases) {
        const bool settingsBlocked = QLatin1String(c.blocked) == QLatin1String("Config.ini");
        SetSettings({{"Login/First", "true"}});
        // The file has to go first, because a folder cannot be made while a file has its name; the
        // folder is what makes the write fail.
        QFile::remove(Org(c.blocked));
        tree.MakeFolder(QStringLiteral("Organization/") + c.blocked);
        // Automatic login is asked for, so the checks for an empty user below show that a failed
        // run logs nobody in even then.
        EXPECT_FALSE(Run(Choices(QStringLiteral("secret12"), true))) << c.blocked;
        EXPECT_TRUE(problem.contains(c.named)) << problem.toStdString();
        QDir(Org(c.blocked)).removeRecursively();
        // Blocking Config.ini removed the file that held the setting, so "true" cannot be expected
        // back; it is enough that the run did not leave "false".
        if (settingsBlocked)
            EXPECT_NE(Setting("Login/First"), "false");
        else
            EXPECT_EQ(Setting("Login/First"), "true") << c.blocked;
        EXPECT_TRUE(context->CurrentUser.isEmpty());
        EXPECT_TRUE(Store().GetCurrentUserName().empty());
    }
}

TEST_F(FirstRunSetupTest, ThePasswordBoundStillDeciphersAtLogin)
{
    // MaxLength() - 1 letters and one digit make a password of exactly MaxLength() with two kinds
    // of character. The last run adds one more digit and must be refused.
    const QString longest(CPasswordRules::MaxLength() - 1, QChar('a'));
    ASSERT_TRUE(Run(Choices(longest + "1"))) << problem.toStdString();
    CLoginSession login(*context, Store());
    EXPECT_EQ(login.LogIn({"admin", longest + "1", false, false}), CLoginSession::Outcome::Accepted);
    EXPECT_FALSE(Run(Choices(longest + "12")));
}

// The first run is the operator starting anew: over accounts whose key file was lost it makes a new key,
// which no login would do, and the new administrator logs in with it.
TEST_F(FirstRunSetupTest, OverAccountsWhoseKeyFileIsLostItMakesANewKey)
{
    // The account with a stored password is what makes the key count as missing.
    tree.Write("Organization/userinfo.xml",
               "<UserInfo><MaxID value=\"1\"/><Users><User id=\"1\" name=\"admin\" pwd=\"00112233445566778899AABBCCDDEEFF\"/>"
               "</Users></UserInfo>");
    SetSettings({{"Login/First", "true"}});
    MakeContext();
    CCipherKey::Instance().SetKeyFile(Org("Cipher.ini").toStdString());
    EXPECT_EQ(CCipherKey::Instance().Status(), CCipherKey::State::Missing) << "a login makes no key over them";
    EXPECT_FALSE(QFile::exists(Org("Cipher.ini")));

    ASSERT_TRUE(Run(Choices())) << problem.toStdString();
    EXPECT_TRUE(QFile::exists(Org("Cipher.ini")));
    // This login deciphers with the new key, so it passes only if the run also wrote the account
    // with that key.
    CLoginSession session(*context, Store());
    EXPECT_EQ(session.LogIn({"admin", "secret12"}), CLoginSession::Outcome::Accepted) << session.Problem().toStdString();
}

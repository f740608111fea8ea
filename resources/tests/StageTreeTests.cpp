// The staged runtime tree: skins, alarm sounds and the vendor catalogue lie where the client looks for them.
#include <cstdlib>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CIniFile.h"
#include "app/CInitLanguage.h"
#include "testsupport/TempQtFolder.h"

namespace {

// An unset variable gives a null string here, and paths built from it then start at the root
// directory instead of the staged tree.
QString Stage()
{
    return QString::fromLocal8Bit(std::getenv("RURIVI_STAGE"));
}

// An unreadable file and an empty one both come back as an empty array, so callers test the
// content, which covers either failure.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A throw-away tree whose bin/ is the program folder, with folders of the staged tree linked in beside it.
class LinkedTree {
public:
    // The cipher key file is set on a shared instance, so the path is pointed into this tree
    // before a test builds its CGlobalContext.
    LinkedTree()
    {
        m_tree.MakeFolder("bin");
        CCipherKey::Instance().SetKeyFile(m_tree.Path("Organization/Cipher.ini").toStdString());
    }
    // The tree holds a link, not a copy: whatever is written below it lands in the staged tree
    // itself. The result of linking is not checked here; a folder that failed to link shows up as
    // failed expectations on its files.
    void LinkStaged(const QString& folder) { QFile::link(Stage() + "/" + folder, m_tree.Path(folder)); }
    // Call this before building a CGlobalContext on AppDir(), since the tests expect the context
    // to hold the configured values as soon as it is constructed.
    void WriteConfig(const QByteArray& text) { m_tree.Write("Organization/Config.ini", text); }
    QString AppDir() const { return m_tree.Path("bin"); }
    QString Path(const QString& relative) const { return m_tree.Path(relative); }

private:
    TempQtFolder m_tree;
};

}  // namespace

// Every picture source is drawn into every skin, at its own size, and loads.
TEST(StagedSkins, EveryPictureIsDrawnInEverySkin)
{
    const QString sources = QString::fromLocal8Bit(std::getenv("RURIVI_SOURCE")) + "/resources/pictures";
    int pictures = 0;
    for (QDirIterator it(sources, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        // NAME.ico.svg and NAME.gif.svg become the icon file and the animation NAME.ico and NAME.gif.
        QString relative = QDir(sources).relativeFilePath(it.next());
        // Cutting four characters drops ".svg", so "a/b.ico.svg" turns into "a/b.ico", while a
        // plain "a/b.svg" turns into "a/b.png".
        relative = relative.contains(QRegularExpression(R"(\.(ico|gif)\.svg$)")) ? relative.chopped(4)
                                                                                : relative.replace(QRegularExpression("svg$"), "png");
        ++pictures;
        for (const char* skin : {"ResourcesBlank", "ResourcesWhite", "Resources"}) {
            // The image is null both when the file is missing and when Qt cannot decode it, so one
            // check covers both.
            const QImage image(Stage() + "/" + skin + "/" + relative);
            EXPECT_FALSE(image.isNull()) << skin << "/" << relative.toStdString();
        }
    }
    // Without this count a wrong or empty source folder would pass, as the loop would have nothing
    // to check.
    EXPECT_GT(pictures, 0);
}

TEST(StagedSkins, StyleSheetPicturesExistAndTopIsRead)
{
    struct Case {
        const char* folder;
        int style;   // 0: a folder no style selects
        int top;
    };
    // The two selectable skins expect different Top values, 2 and 5, so one fixed default could
    // not satisfy both.
    const Case cases[] = {{"ResourcesBlank", 1, 2}, {"ResourcesWhite", 2, 5}, {"Resources", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString skin = Stage() + "/" + c.folder;
        const QString sheet = QString::fromUtf8(ReadFile(skin + "/Qss/mystylesheet.qss"));
        // This also stops on a sheet that could not be read: its text would be empty and the
        // picture loop below would pass without looking at anything.
        ASSERT_TRUE(sheet.contains(".*?")) << "the sheet names no picture of its skin";
        ASSERT_TRUE(QFile::exists(skin + "/Qss/QPainterColor.ini"));

        // The string overload of replace takes ".*?" literally, not as a pattern, and works on a
        // copy because it edits in place. "url(.*?/a.png)" thus yields the skin folder followed by
        // "/a.png". Quotes inside the brackets would be captured as part of the path.
        QRegularExpressionMatchIterator urls =
            QRegularExpression(R"(url\(([^)]*)\))").globalMatch(QString(sheet).replace(".*?", skin));
        while (urls.hasNext()) {
            const QString picture = urls.next().captured(1);
            EXPECT_TRUE(QFileInfo(picture).isFile()) << picture.toStdString();
        }

        if (c.style == 0)
            continue;
        LinkedTree tree;
        tree.LinkStaged(c.folder);
        tree.WriteConfig("[style]\nstyle=" + QByteArray::number(c.style) + "\n");
        CGlobalContext context(tree.AppDir());
        // The expected path is the one through the link beside bin, not the staged folder the link
        // leads to.
        EXPECT_EQ(context.QssPath, tree.Path(QString(c.folder) + "/Qss"));
        EXPECT_EQ(context.Top, c.top);
    }
}

TEST(StagedSounds, EveryDefaultAlarmSoundIsAWaveOfItsOwn)
{
    struct Case {
        const char* language;
        const char* folder;
    };
    // Deutsch stands for a language without a sound folder of its own, which is expected to use
    // "else".
    const Case cases[] = {{"Chinese", "zh_cn"}, {"English", "en"}, {"Deutsch", "else"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LinkedTree tree;
        tree.LinkStaged("sound");
        tree.WriteConfig(QByteArray("[Login]\nDefaultPath=true\n[System]\nLanguage=") + c.language + "\n");
        CGlobalContext context(tree.AppDir());
        const QString folder = tree.Path(QString("sound/") + c.folder);
        // If all entries were empty, the loop would skip them and the final comparison would be 0
        // against 0, so this has to stop the case first.
        ASSERT_FALSE(context.AlarmSounds[0].isEmpty()) << "the defaults were not written";

        // Whole file contents are the set's keys, so identical sounds collapse into one: five
        // sounds of which two are equal leave four tones, and the counts differ.
        std::set<QByteArray> tones;
        int sounds = 0;
        for (const QString& sound : context.AlarmSounds) {
            if (sound.isEmpty())
                continue;
            ++sounds;
            // The closing slash keeps a folder that merely begins with the same letters from
            // matching.
            EXPECT_TRUE(sound.startsWith(folder + "/")) << sound.toStdString();
            const QByteArray wave = ReadFile(sound);
            // A RIFF file has its tag in bytes 0 to 3, a length in 4 to 7 and the form type in 8
            // to 11. An unreadable file is empty and fails here.
            EXPECT_TRUE(wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE") << sound.toStdString();
            tones.insert(wave);
        }
        EXPECT_EQ(int(tones.size()), sounds) << "two alarm kinds sound the same";
    }
}

TEST(StagedCatalogue, NamesTheStagedVendorLibraries)
{
    const QString sdk = Stage() + "/bin/SDK";
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((sdk + "/SDKInfo.xml").toStdString())) << document.ErrorDesc();

    // The handle carries a null through the chain, so a missing step ends as a null element for
    // the assertion below. The elements belong to the document and are valid only while it lives.
    const TiXmlElement* net = TiXmlHandle(&document).FirstChild("NetSDK").FirstChild("Total").ToElement();
    const TiXmlElement* play = TiXmlHandle(&document).FirstChild("PlaySDK").FirstChild("Total").ToElement();
    ASSERT_TRUE(net && play);
    EXPECT_STREQ(net->Attribute("Number"), "1");
    EXPECT_STREQ(play->Attribute("Number"), "1");

    const TiXmlElement* vendor = net->FirstChildElement("NetSDKName");
    const TiXmlElement* player = play->FirstChildElement("PlaySDKName");
    ASSERT_TRUE(vendor && player);
    // Only presence is tested. The later checks lean on it: two missing attributes would compare
    // equal, and a missing Dirpath would name the SDK folder itself, which exists.
    for (const char* attribute : {"path", "fac", "Dirpath", "Info", "decode"})
        EXPECT_TRUE(vendor->Attribute(attribute)) << attribute;
    for (const char* attribute : {"path", "fac", "Dirpath"})
        EXPECT_TRUE(player->Attribute(attribute)) << attribute;

    EXPECT_STREQ(vendor->Attribute("path"), "libKXSDK.so");
    EXPECT_STREQ(player->Attribute("path"), "libKX_PlayApiSdk.so");
    EXPECT_STREQ(vendor->Attribute("decode"), player->Attribute("fac")) << "the vendor's video has no player";
    for (const TiXmlElement* entry : {vendor, player}) {
        EXPECT_TRUE(QFileInfo(sdk + "/" + entry->Attribute("path")).isFile()) << entry->Attribute("path");
        EXPECT_TRUE(QFileInfo(sdk + "/" + entry->Attribute("Dirpath")).isDir());
    }
}

// Texts the client shows, or keeps for a question, in English; a key the file lacks would be shown as the raw key.
TEST(StagedLanguage, EnglishFileHoldsTheClientsTexts)
{
    struct Case {
        const char* key;
        const char* text;
    };
    // The texts are compared letter for letter, odd wording included, so a change here needs the
    // same change in the language file.
    const Case cases[] = {
        {"Alarm.Disconnect", "Disconnect"},
        {"Browse", "Browse"},
        {"Device.Export Channel code", "Export Channel code"},
        {"Device.The device name or the devIp or the devmac has already exist!",
         "The device name or the devIp or the devmac has already exist!"},
        {"Login System", "Login System"},
        {"Main.Are you restarting?", "Are you restarting?"},
        {"Network error", "Network error"},
        {"PlayBack.The Function can only be effective on KX Device,Next time you need to remind or not?",
         "The Function can only be effective on KX Device,Next time you need to remind or not?"},
        {"Playback.Waiting", "Waiting"},
        {"User.Access", "Access"},
        {"User.Intercom", "Intercom"},
        {"User.People Counting", "People Counting"},
        {"User.Video Wall", "Video Wall"},
        {"Emap.The map setting has changed,do you want to save now?",
         "The map setting has changed,do you want to save now?"},
    };
    CInitLanguage language;
    ASSERT_TRUE(language.SetRootPath(Stage() + "/bin"));
    ASSERT_TRUE(language.SetLanguage("en")) << "no English file in the staged Language folder";
    const CIniFile file(language.GetLanguageFile());
    for (const Case& c : cases) {
        // The file is asked directly because GetString alone cannot reveal a gap where key and
        // text are the same: "Browse" would come back as "Browse" either way.
        EXPECT_FALSE(file.GetValue(QStringLiteral("String/") + c.key).isEmpty()) << c.key;
        EXPECT_EQ(language.GetString(c.key), QString::fromUtf8(c.text)) << c.key;
    }
}

// Files the client and the grid library open by name: a style sheet that is missing leaves the tab bar in the sheet
// it had, a missing tile picture leaves a hole on the launcher, and without the icons folder the grid's icon buttons
// have no folder to look in.
TEST(StagedSkins, NamedSheetsPicturesAndFoldersExist)
{
    struct Case {
        const char* path;
        bool folder;
    };
    const Case cases[] = {
        {"ResourcesBlank/Qss/newtabsheet.qss", false}, {"ResourcesWhite/Qss/newtabsheet.qss", false},
        {"ResourcesBlank/Newtab/VideoWall.png", false}, {"ResourcesWhite/Newtab/VideoWall.png", false},
        {"Resources/icons", true}, {"Resources/icons/IconSetting.Conf", false},
    };
    for (const Case& c : cases) {
        const QFileInfo info(Stage() + "/" + c.path);
        // The conditional binds last, so a folder only has to exist, while a file must also have
        // content.
        EXPECT_TRUE(c.folder ? info.isDir() : info.isFile() && info.size() > 0) << c.path;
        if (info.suffix() == "png")
            EXPECT_FALSE(QImage(info.filePath()).isNull()) << c.path;
        // A sheet has to hold at least one mention of QWidget, so a file of unrelated content does
        // not pass on its size alone.
        if (info.suffix() == "qss")
            EXPECT_TRUE(ReadFile(info.filePath()).contains("QWidget")) << c.path;
    }
}

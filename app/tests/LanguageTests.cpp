// Language files: the reader's rules, choosing a language, and the staged English file.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/CIniFile.h"
#include "app/CInitLanguage.h"
#include "TempTree.h"

// Parsing, choosing and looking up are checked in layers. CIniFile splits text into a map whose
// keys are the section, a slash and the name, with or without a file behind it. CInitLanguage then
// lists the files under ../Language of its root, picks one by the Language value in its [Info]
// section and answers lookups from that file's [String] section. SetRootPath has to come before
// SetLanguage, and GetString hands back its key whenever it has no text for it. The last test runs
// the same steps on the staged tree instead of a temporary one.
TEST(IniFile, LineRules)
{
    const QMap<QString, QString> values = CIniFile::Parse(
        "top=1\r\n"
        "[String]\n"
        "A.two=x=y=z\n"
        "A.spaced = text \n"
        "A.bracket=[%1]\n"
        "A.after=still here\n"
        "  [Other]  \n"
        "A.other=o\n"
        "no equals sign\n"
        "A.empty=\n");
    // A line before any section gets an empty section name, so its key starts with the slash. The
    // carriage return is dropped too, or the value would be "1\r".
    EXPECT_EQ(values.value("/top"), "1");
    EXPECT_EQ(values.value("String/A.two"), "x=y=z");   // everything after the first "="
    // Blanks around the equals sign belong to the key and the value, so "A.spaced " with its
    // trailing space is a different key from "A.spaced".
    EXPECT_EQ(values.value("String/A.spaced "), " text ");
    EXPECT_FALSE(values.contains("String/A.spaced"));
    EXPECT_EQ(values.value("String/A.bracket"), "[%1]");
    EXPECT_EQ(values.value("String/A.after"), "still here");   // brackets in a text open no section
    EXPECT_EQ(values.value("Other/A.other"), "o");
    // value() also gives an empty string for an absent key, so only contains() shows that an empty
    // entry is kept.
    EXPECT_TRUE(values.contains("Other/A.empty"));
    // One entry from before the sections, four from [String] and two from [Other]; the line with
    // no equals sign adds none.
    EXPECT_EQ(values.size(), 7);
}

TEST(IniFile, ReadsUtf8WithOrWithoutByteOrderMark)
{
    TempTree tree;
    const QByteArray text = "[String]\nA.name=\xe4\xb8\xad\xe6\x96\x87\n";
    tree.Write("plain.ini", text);
    // If the mark were left in, the first line would no longer begin with a bracket and A.name
    // would not land in the String section.
    tree.Write("bom.ini", "\xef\xbb\xbf" + text);
    for (const char* name : {"plain.ini", "bom.ini"}) {
        SCOPED_TRACE(name);
        CIniFile file(tree.Path(name));
        EXPECT_EQ(file.GetValue("String/A.name"), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"));
    }
    EXPECT_EQ(CIniFile(QString()).Count(), 0);
    EXPECT_EQ(CIniFile(tree.Path("missing.ini")).Count(), 0);
}

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.Write("Language/english.ini", "[Info]\nLanguage=en\nAuthor=a\n[String]\nMain.new Tab=New tab\n"
                                             "Main.empty=\n[Other]\nMain.elsewhere=x\n");
        m_tree.Write("Language/de.ini", "[Info]\nLanguage=de\n[String]\nMain.new Tab=Neuer Tab\n");
        // The name has no dot before "ini", yet this file is expected in the list, while notes.txt
        // and nameless.ini, which has no Language entry, are not.
        m_tree.Write("Language/deini", "[Info]\nLanguage=de-nodot\n");
        m_tree.Write("Language/notes.txt", "[Info]\nLanguage=txt\n");
        m_tree.Write("Language/nameless.ini", "[Info]\nAuthor=b\n");
    }
    QStringList Names(const CInitLanguage& language)
    {
        QStringList names;
        for (const auto& entry : language.Languages())
            names << entry.language;
        // Sorted so that the comparison does not depend on the order in which the files were
        // listed.
        names.sort();
        return names;
    }
    TempTree m_tree;
};

}  // namespace

TEST_F(LanguageTest, ListsLanguageFilesBesideTheRoot)
{
    CInitLanguage language;
    EXPECT_TRUE(language.SetRootPath(m_tree.AppDir()));
    EXPECT_EQ(Names(language), QStringList({"de", "de-nodot", "en"}));
    for (const auto& entry : language.Languages())
        EXPECT_TRUE(entry.path.startsWith(m_tree.AppDir() + "/../Language/"));
}

TEST_F(LanguageTest, TranslatesFromTheChosenFile)
{
    CInitLanguage language;
    language.SetRootPath(m_tree.AppDir());
    EXPECT_EQ(language.GetString("Main.new Tab"), "Main.new Tab");   // nothing chosen yet
    ASSERT_TRUE(language.SetLanguage("en"));
    EXPECT_EQ(language.GetString("Main.new Tab"), "New tab");
    // An empty text counts as no translation, so the key comes back.
    EXPECT_EQ(language.GetString("Main.empty"), "Main.empty");
    // This key exists, but under [Other]; lookups see the [String] section alone.
    EXPECT_EQ(language.GetString("Main.elsewhere"), "Main.elsewhere");
    EXPECT_EQ(language.GetString("Main.absent"), "Main.absent");
    EXPECT_TRUE(language.GetLanguageFile().endsWith("/english.ini"));
    EXPECT_EQ(language.GetLanguagePath(), language.GetLanguageFile());
    EXPECT_EQ(language.Languages()[language.GetLanguageIndex()].language, "en");

    // The match is case-sensitive. True here means that some language is in force, not that the
    // requested one was found.
    EXPECT_TRUE(language.SetLanguage("EN"));   // not found: the current language stays
    EXPECT_EQ(language.GetString("Main.new Tab"), "New tab");
    // A miss gives index 0 while the texts stay, so the index need not point at the file in use.
    EXPECT_EQ(language.GetLanguageIndex(), 0);
}

TEST_F(LanguageTest, FirstListedFileOfALanguageWinsAndMarkedFilesAreRead)
{
    m_tree.Write("Language/second.ini", "\xef\xbb\xbf[Info]\nLanguage=en\n[String]\nMain.new Tab=Other tab\n");
    m_tree.Write("Language/fr.ini", "\xef\xbb\xbf[Info]\nLanguage=fr\n[String]\nMain.new Tab=Nouvel onglet\n");
    CInitLanguage language;
    language.SetRootPath(m_tree.AppDir());
    // The expected winner is read from the list itself, because either english.ini or second.ini
    // may be listed first.
    QString first;
    for (const auto& entry : language.Languages())
        if (entry.language == "en" && first.isEmpty())
            first = entry.path;
    ASSERT_TRUE(language.SetLanguage("en"));
    EXPECT_EQ(language.GetLanguageFile(), first);
    EXPECT_EQ(language.GetString("Main.new Tab"), first.endsWith("second.ini") ? "Other tab" : "New tab");
    ASSERT_TRUE(language.SetLanguage("fr"));
    EXPECT_EQ(language.GetString("Main.new Tab"), "Nouvel onglet");
}

TEST_F(LanguageTest, NoLanguageFileLeavesKeys)
{
    CInitLanguage language;
    TempTree empty;
    language.SetRootPath(empty.AppDir());
    EXPECT_FALSE(language.SetLanguage("en"));
    EXPECT_EQ(language.GetString("Main.new Tab"), "Main.new Tab");
    // The index is 0 for an empty list as well, so check that Languages() has entries before using
    // it as a subscript.
    EXPECT_EQ(language.GetLanguageIndex(), 0);
    EXPECT_EQ(language.GetLanguageFile(), "");
    EXPECT_EQ(language.GetLanguagePath(), "");
}

TEST(StagedLanguage, EnglishFileTranslatesTheCoreKeys)
{
    const QString stage = qEnvironmentVariable("RURIVI_STAGE");
    // Without the variable the test fails rather than being skipped.
    ASSERT_FALSE(stage.isEmpty());
    ASSERT_TRUE(QFile::exists(stage + "/Language/en.ini"));
    CInitLanguage language;
    language.SetRootPath(stage + "/bin");
    ASSERT_TRUE(language.SetLanguage("en"));
    // A missing entry would return the key with its "toolFuction." prefix, so the shorter text
    // proves that the file was read.
    EXPECT_EQ(language.GetString("toolFuction.Capture error:Disk full!"), "Capture error:Disk full!");
    EXPECT_EQ(language.GetString("Tip.DDNS UnKnown Error"), "DDNS UnKnown Error");
    EXPECT_EQ(language.GetString("Unknown error"), "Unknown error");
}

// The library's language reader, its style settings and the layout chooser.
#include "app/CIniFile.h"
#include "CVideoWidget.h"
#include "QMyLabel.h"
#include "QSubWidget.h"
#include "CSplitCustomDialog.h"
#include "StyleSettings.h"
#include "Tessela.h"
#include "TesselaLanguage.h"
#include "TestTree.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(LanguageFile, TextsByKeyAndTheFirstFileStays)
{
    TempQtFolder folder;
    // Covers a value containing an equals sign, a non-ASCII letter, an empty value, a line without
    // an equals sign and a section that appears twice. For a repeated key the last line counts.
    folder.Write("en.ini", "[Info]\nLanguage=en\n[String]\nTessela.Only here=Translated = kept\nchannels=Kanäle\n"
                           "Tessela.Empty=\nno equals sign\n[String]\nTessela.Only here=Later line wins\n");
    folder.Write("other.ini", "[String]\nTessela.Only here=Other file\n");
    const CIniFile reader(folder.Path("en.ini"));
    EXPECT_EQ(reader.GetValue("Info/Language"), "en");
    EXPECT_EQ(reader.GetValue("String/Tessela.Only here"), "Later line wins");
    EXPECT_EQ(CIniFile(QString()).GetValue("Info/Language"), "");

    // Without a language file the key itself is the text. The first file set stays in force, so
    // this check has to run before any call that sets one.
    EXPECT_EQ(tessela::GetString("Tessela.Only here"), "Tessela.Only here");
    CTessela::SetLanguageFile(folder.Path("en.ini"));
    CTessela::SetLanguageFile(folder.Path("other.ini"));
    EXPECT_EQ(tessela::GetString("Tessela.Only here"), "Later line wins");
    // An empty translation counts as missing, so the user sees the key and not a blank.
    EXPECT_EQ(tessela::GetString("Tessela.Empty"), "Tessela.Empty");
    EXPECT_EQ(tessela::GetString("Tessela.Missing"), "Tessela.Missing");

    TestTree tree;
    CTessela tour(nullptr, WND_TYPE_TOUR, 4);
    tour.setTour(2, 4);
    EXPECT_EQ(tour.GetVideoWidget(2)->Surface()->PictureLabel()->Text(), QString::fromUtf8("4 Kanäle"));
    EXPECT_TRUE(tour.GetVideoWidget(2)->Surface()->PictureLabel()->IsTourCell());
}

TEST(StyleSettingsValues, ColoursAndFolders)
{
    struct Case {
        const char* text;
        QColor expected;
    };
    const QColor start(1, 2, 3, 77);
    // Alpha 77 comes from the start colour and must survive each case. An empty first part leaves
    // the colour untouched, a missing third part repeats the second (10:20 gives 10, 20, 20), and
    // a part that is not a number becomes 0.
    for (const Case& c : {Case{"10:20:30", QColor(10, 20, 30, 77)}, Case{":20:30", start}, Case{"", start},
                          Case{"10:20", QColor(10, 20, 20, 77)}, Case{"x:5:6", QColor(0, 5, 6, 77)}}) {
        QColor colour = start;
        StyleSettings::ParseColour(c.text, colour);
        EXPECT_EQ(colour, c.expected) << c.text;
    }
    StyleSettings* settings = StyleSettings::GetInstance();
    EXPECT_EQ(settings->m_flushColor, QColor(249, 249, 249));
    EXPECT_EQ(settings->BarHeight, 28);
    if (settings->m_iconsFolder.isEmpty())
        EXPECT_EQ(settings->GetIconPath(QString()), QString());
    const QString sheet = settings->ToolButtonSheet("Key", false, "none.Conf");
    EXPECT_TRUE(sheet.startsWith("QToolButton{background-image:url("));
    EXPECT_FALSE(sheet.contains("menu-indicator"));
    EXPECT_TRUE(settings->ToolButtonSheet("Key", true, "none.Conf").endsWith("QToolButton::menu-indicator {image: None;}"));
    // Without the resource folders beside the program nothing is read, not even at the filesystem root.
    if (settings->m_resourcesFolder.isEmpty() && settings->m_iconsFolder.isEmpty()) {
        settings->LoadMonitorBarStyle();
        // The load replaces the starting height of 28 with 0 when there is no folder to read from.
        EXPECT_EQ(settings->BarHeight, 0);
        EXPECT_EQ(settings->GetIconPath("up"), "/");
        EXPECT_EQ(StyleSettings::ReadValue(QString(), "IconSetting.Conf", "PTZ/up"), QVariant());
    }
    // Drops the instance changed above, so the next GetInstance starts again from 28. The settings
    // pointer is not used after this.
    StyleSettings::ReleaseInstance();
    EXPECT_EQ(StyleSettings::GetInstance()->BarHeight, 28);
}

TEST(LayoutChooser, AChoiceNamesKindAndIndexAndCloses)
{
    TestTree tree;
    SplitLayoutManager::GetInstance()->LoadLayouts();
    CSplitCustomDialog chooser;
    // Creating the chooser sets the manager's icon size, which is why it is checked before
    // anything is clicked.
    EXPECT_EQ(SplitLayoutManager::GetInstance()->iconSize, QSize(30, 30));
    QSignalSpy choices(&chooser, SIGNAL(sig_btnWndSwidch(int,int)));
    chooser.show();
    chooser.NormalButton(5)->click();
    EXPECT_FALSE(chooser.isVisible());
    // The first choice has hidden the dialog, but click() also works on a hidden button, so this
    // one is reported as well.
    chooser.CustomButton(0)->click();
    ASSERT_EQ(choices.count(), 2);
    // The first argument is the kind, 0 for normal and 1 for custom, the second the index in that
    // table.
    EXPECT_EQ(choices[0], (QList<QVariant>{0, 5}));
    EXPECT_EQ(choices[1], (QList<QVariant>{1, 0}));
    EXPECT_FALSE(chooser.NormalButton(0)->icon().isNull());
}

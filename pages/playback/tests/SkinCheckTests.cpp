// Every picture the playback page names exists in both skins, and no text it shows is a raw key.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "CDownloadDialog.h"
#include "CGalleryCheck.h"
#include "CGallerySkin.h"
#include "CPlayBackWidget.h"
#include "CSeachResultsDialog.h"
#include "CTimeClipDialog.h"
#include "DownloadTask.h"
#include "Tessela.h"
#include "logic/VG_Record_Result_Info.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

namespace {

QString Stage()
{
    // getenv gives a null pointer when the variable is not set, which becomes an empty string
    // here.
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? QString::fromLocal8Bit(stage) : QString();
}

// The pictures the page's code names, read from its sources.
QStringList NamedPictures()
{
    QStringList names;
    // The listing does not descend: only .cpp files directly in this folder are read, so a picture
    // named in a header or a subfolder is not checked.
    const QDir sources(QStringLiteral(RURIVI_PLAYBACK_SOURCES));
    // The whole path must stand in one literal, quotes included; a name put together at run time
    // is not found. The capture leaves out the quotes but keeps the leading slash, which the skin
    // test relies on when it joins the path.
    const QRegularExpression named(QStringLiteral(R"re("(/Playback/[A-Za-z0-9_]+\.png)")re"));
    for (const QString& file : sources.entryList({"*.cpp"})) {
        QFile source(sources.filePath(file));
        source.open(QIODevice::ReadOnly);
        for (auto it = named.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();)
            names << it.next().captured(1);
    }
    names.removeDuplicates();
    return names;
}

// The translation keys the page's code names, read from its sources.
QStringList NamedKeys()
{
    QStringList keys;
    const QDir sources(QStringLiteral(RURIVI_PLAYBACK_SOURCES));
    // The prefix is accepted in both spellings. Its group does not capture, so capture 1 is the
    // whole key, which may hold spaces and placeholders up to the closing quote.
    const QRegularExpression named(QStringLiteral(R"re("((?:PlayBack|Playback)\.[^"]+)")re"));
    for (const QString& file : sources.entryList({"*.cpp"})) {
        QFile source(sources.filePath(file));
        source.open(QIODevice::ReadOnly);
        for (auto it = named.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();) {
            const QString key = it.next().captured(1);
            // A file name such as "Playback.qss" fits the pattern too, but is no key.
            if (!key.endsWith(QLatin1String(".png")) && !key.endsWith(QLatin1String(".qss")))
                keys << key;
        }
    }
    keys.removeDuplicates();
    return keys;
}

TEST(PlaybackTexts, EveryKeyTheCodeNamesHasAnEnglishText)
{
    const QSet<QString> known = CGalleryCheck::ContextKeys(Stage() + "/Language/en.ini");
    const QStringList named = NamedKeys();
    // A wrong source folder yields an empty list, and the loop below would then pass without
    // having checked anything.
    ASSERT_GT(named.size(), 40) << "the sources were not read";
    // Missing keys are collected first so that one failure lists them all.
    QStringList missing;
    for (const QString& key : named)
        if (!known.contains(key))
            missing << key;
    EXPECT_EQ(missing, QStringList());
}

// The parameter is an index into CGallerySkin::kSkins.
class PlaybackSkin : public ::testing::TestWithParam<int> {};

TEST_P(PlaybackSkin, PicturesLoadAndNoRawKeyShows)
{
    // Language and skin are set up before the first widget is built, so the windows are created
    // under the settings being tested.
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::UseLanguage(Stage());
    CGallerySkin::Use(Stage(), skin);
    CTessela::SetLanguageFile(Stage() + "/Language/en.ini");
    const QStringList pictures = NamedPictures();
    ASSERT_GT(pictures.size(), 20) << "the sources were not read";
    // QImage is null for a file that is absent and also for one that cannot be decoded, so a
    // damaged picture fails as well. The picture's own leading slash separates it from the skin
    // folder.
    for (const QString& picture : pictures)
        EXPECT_FALSE(QImage(Stage() + "/" + skin.folder + picture).isNull()) << picture.toStdString();
    EXPECT_TRUE(QFile::exists(Stage() + "/" + skin.folder + "/Qss/playbacksheet.qss"));

    const QSet<QString> keys = CGalleryCheck::ContextKeys(Stage() + "/Language/en.ini");
    // With no known keys the RawKeys checks below would have nothing to compare the texts with.
    ASSERT_FALSE(keys.isEmpty());
    CPlayBackWidget page;
    RECORD_FILE_INFO record{};
    record.startTime = 1700000000u;
    record.endTime = record.startTime + 600u;
    // Holds the address of the local record, so both have to stay in scope while the dialog is
    // used.
    VG_Record_Result_Info found{1, 1, &record, 0, 0};
    page.ResultsDialog()->slot_onSearched(1, 0, QStringLiteral("127.0.0.21"), 0);
    page.ResultsDialog()->slot_InsertRecords(found);
    CTimeClipDialog clip;
    // The casts give the braced list a single element type; the four pointers differ in class and
    // the loop could not deduce one.
    for (QWidget* window : {static_cast<QWidget*>(&page), static_cast<QWidget*>(page.ResultsDialog()),
                            static_cast<QWidget*>(page.DownloadList()), static_cast<QWidget*>(&clip)}) {
        window->show();
        EXPECT_EQ(CGalleryCheck::RawKeys(window, keys), QStringList()) << skin.folder;
        window->hide();
    }
    // The local pane has texts of its own.
    page.findChild<QPushButton*>(QStringLiteral("btnLocal"))->click();
    // The loop left the page hidden, so it is shown again for the second look.
    page.show();
    EXPECT_EQ(CGalleryCheck::RawKeys(&page, keys), QStringList()) << skin.folder;
    // The style sheet belongs to the application and outlives the case; clearing it keeps this
    // skin from colouring the next one.
    qApp->setStyleSheet(QString());
}

// The download list is a window of its own: its row buttons must still draw their pictures, and a
// paused row must show that it is paused.
TEST_P(PlaybackSkin, TheDownloadListsRowButtonsDrawTheirPictures)
{
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::UseLanguage(Stage());
    CGallerySkin::Use(Stage(), skin);
    StoreTestTree files;
    files.LoadDefaultStore();
    // The store outlives the case: each skin adds a recorder of its own.
    const int recorder = StoreTestTree::AddDevice(GetParam() == 0 ? "Lobby recorder 0" : "Lobby recorder 1",
                                                  GetParam() == 0 ? "127.0.0.21" : "127.0.0.22", 1);

    CDownloadDialog list(nullptr);
    list.resize(750, 500);
    auto* task = new DownloadTask;
    task->devID = recorder;
    task->nPlayKind = DownloadTask::kByTime;
    task->startTime = 1700000000u;
    task->endTime = task->startTime + 60u;
    // The row looked up below exists only if the list took the task.
    ASSERT_TRUE(list.AddTask(task));
    list.show();
    // Row 0 is the single task just added; column 5 holds the widget with its buttons.
    QWidget* cell = list.InProgress()->cellWidget(0, 5);
    ASSERT_NE(cell, nullptr);
    auto* pause = cell->findChild<QPushButton*>(QStringLiteral("btnPause"));
    auto* remove = cell->findChild<QPushButton*>(QStringLiteral("btnDelete"));
    ASSERT_TRUE(pause && remove);
    // What a row button looks like when no rule of the list gives it a picture.
    QPushButton blank(pause->parentWidget());
    // Images of different sizes are always unequal, so without the same size the comparisons below
    // would pass even for a button with no picture. The blank button shares the row buttons'
    // parent, so it is drawn under the same surroundings, and being declared after the list it is
    // destroyed before it.
    blank.setFixedSize(pause->size());
    blank.show();
    const QImage empty = blank.grab().toImage();

    const QImage running = pause->grab().toImage();
    // setChecked changes the state without emitting clicked, so only the look of the button is put
    // to the test. The running picture has to be grabbed before this.
    pause->setChecked(true);
    const QImage paused = pause->grab().toImage();
    const struct { const char* what; QImage drawn; } rows[] = {
        {"pause", running}, {"paused", paused}, {"delete", remove->grab().toImage()}};
    for (const auto& row : rows)
        EXPECT_NE(row.drawn, empty) << row.what << " in " << skin.folder;
    // Both states could differ from the blank button and still look alike, hence a comparison of
    // their own.
    EXPECT_NE(running, paused) << "a paused row looks like a running one in " << skin.folder;
    qApp->setStyleSheet(QString());
}

// Each TEST_P above runs once per skin, four cases in all.
INSTANTIATE_TEST_SUITE_P(BothSkins, PlaybackSkin, ::testing::Values(0, 1));

}   // namespace

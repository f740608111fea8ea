// Every picture the live view names exists in both skins, no text it shows is a raw key, and its dialogs keep
// their size when a hint shows.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include "CGalleryCheck.h"
#include "CGallerySkin.h"
#include "CImageAdjustDialog.h"
#include "CLiveTreeIcons.h"
#include "CLiveViewWidget.h"
#include "CPTZwnd.h"
#include "CSaveViewDialog.h"
#include "CToollistdialog.h"
#include "CVideoGroupAddDialog.h"
#include "CViewTreeWidget.h"
#include "LiveStoreFixture.h"
#include "Tessela.h"
#include "store/XMLViewInfo.h"

namespace {

// Runs the same checks once for each of two skins, against the staged folder that RURIVI_STAGE
// names when the test runs. Each test puts a skin in use before it makes any widget, then looks at
// the picture files, at the texts of the shown windows, or at a dialog's geometry before and after
// a refused name. The style sheet belongs to the whole application, so each test clears it at its
// end.
QString Stage()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? QString::fromLocal8Bit(stage) : QString();
}

QStringList NamedPictures()
{
    QStringList names;
    // Covers kinds 0 to 4 in states 0 to 3; a pair without a picture has an empty name and is left
    // out. A kind or state beyond these bounds is not checked until the loops are widened.
    for (int kind = 0; kind <= 4; ++kind)
        for (int state = 0; state <= 3; ++state)
            if (!CLiveTreeIcons::Name(kind, state).isEmpty())
                names << "/TreeIcon/" + CLiveTreeIcons::Name(kind, state) + ".png";
    // The list follows the drawings in the source folder: a drawing x.svg is expected in the skin
    // as /LiveView/x.png.
    for (const QString& file : QDir(QStringLiteral(RURIVI_LIVEVIEW_PICTURES)).entryList({"*.svg"}))
        names << "/LiveView/" + QString(file).replace(QLatin1String(".svg"), QLatin1String(".png"));
    names << "/Common/view.png";
    return names;
}

// The parameter is an index into CGallerySkin::kSkins.
class SkinCheck : public LiveStoreFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SkinCheck, PicturesLoadAndNoRawKeyShows)
{
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::Use(Stage(), skin);
    // As the main window does before it makes pages.
    CTessela::SetLanguageFile(Stage() + "/Language/en.ini");
    // QImage is null for a missing file and also for one it cannot decode, so the picture must
    // really load.
    for (const QString& picture : NamedPictures())
        EXPECT_FALSE(QImage(Stage() + "/" + skin.folder + picture).isNull()) << picture.toStdString();
    const QSet<QString> keys = CGalleryCheck::ContextKeys(Stage() + "/Language/en.ini");
    // With no keys to look for, the search below would find nothing and pass.
    ASSERT_FALSE(keys.isEmpty());
    CLiveViewWidget page(0);
    page.findChild<QPushButton*>(QStringLiteral("btnPTZ"))->click();
    page.PtzPanel()->Button("btnicon")->click();
    CImageAdjustDialog image(0);
    CVideoGroupAddDialog group;
    // Rename mode is set on a second dialog, so that both forms of it are searched.
    CVideoGroupAddDialog rename;
    rename.SetRenameMode();
    CSaveViewDialog save;
    CToollistdialog tours(0);
    CViewTreeWidget views(0);
    // The casts give the list one element type; a braced list of different pointer types cannot be
    // deduced.
    for (QWidget* window : {static_cast<QWidget*>(&page), static_cast<QWidget*>(&image), static_cast<QWidget*>(&group),
                            static_cast<QWidget*>(&rename), static_cast<QWidget*>(&save),
                            static_cast<QWidget*>(&tours), static_cast<QWidget*>(&views)}) {
        window->show();
        EXPECT_EQ(CGalleryCheck::RawKeys(window, keys), QStringList()) << skin.folder;
        window->hide();
    }
    qApp->setStyleSheet(QString());
}

// A refused name shows the hint line under it; the dialog keeps its size and its buttons stay under the pointer.
TEST_P(SkinCheck, AHintShowsWithoutGrowingItsDialog)
{
    CGallerySkin::Use(Stage(), CGallerySkin::kSkins[GetParam()]);
    ASSERT_TRUE(XMLViewInfo::CreateFile());
    ASSERT_TRUE(XMLViewInfo::AddGroup(QStringLiteral("Hall"))) << "with a group the save dialog opens without a hint";
    CSaveViewDialog save;
    CVideoGroupAddDialog group;
    struct Case {
        const char* what;
        QDialog* dialog;
    };
    for (const Case& c : {Case{"save view", &save}, Case{"add group", &group}}) {
        c.dialog->show();
        QCoreApplication::processEvents();
        auto* hint = c.dialog->findChild<QLabel*>(QStringLiteral("labHint"));
        auto* ok = c.dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
        ASSERT_TRUE(hint && ok) << c.what;
        // The hint must start hidden, or the sizes compared below would both include it.
        ASSERT_FALSE(hint->isVisible()) << c.what;
        // Size and button position are taken only after the dialog is shown and its events have
        // run, when the layout is settled.
        const QSize size = c.dialog->size();
        const QPoint at = ok->mapTo(c.dialog, QPoint());
        ok->click();
        // Lets a layout change caused by the hint happen before measuring; without it the old
        // geometry could be compared with itself.
        QCoreApplication::processEvents();
        // A child is visible only while its window is, so this also shows that the refused dialog
        // stayed open.
        ASSERT_TRUE(hint->isVisible()) << c.what << ": an empty name is refused with a hint";
        EXPECT_EQ(c.dialog->size(), size) << c.what;
        EXPECT_EQ(ok->mapTo(c.dialog, QPoint()), at) << c.what;
        EXPECT_GE(hint->height(), hint->fontMetrics().height()) << c.what << ": the hint is cut";
        c.dialog->hide();
    }
    qApp->setStyleSheet(QString());
}

// A further skin in kSkins is tested only once its index is added here.
INSTANTIATE_TEST_SUITE_P(BothSkins, SkinCheck, ::testing::Values(0, 1));

}   // namespace

// Every picture the live view names exists in both skins, and no text it shows is a raw key.
#include <QApplication>
#include <QDir>
#include <QImage>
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

namespace {

QString Stage()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? QString::fromLocal8Bit(stage) : QString();
}

QStringList NamedPictures()
{
    QStringList names;
    for (int kind = 0; kind <= 4; ++kind)
        for (int state = 0; state <= 3; ++state)
            if (!CLiveTreeIcons::Name(kind, state).isEmpty())
                names << "/TreeIcon/" + CLiveTreeIcons::Name(kind, state) + ".png";
    for (const QString& file : QDir(QStringLiteral(RURIVI_LIVEVIEW_PICTURES)).entryList({"*.svg"}))
        names << "/LiveView/" + QString(file).replace(QLatin1String(".svg"), QLatin1String(".png"));
    names << "/Common/view.png";
    return names;
}

class SkinCheck : public LiveStoreFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SkinCheck, PicturesLoadAndNoRawKeyShows)
{
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CGallerySkin::Use(Stage(), skin);
    // As the main window does before it makes pages.
    CTessela::SetLanguageFile(Stage() + "/Language/en.ini");
    for (const QString& picture : NamedPictures())
        EXPECT_FALSE(QImage(Stage() + "/" + skin.folder + picture).isNull()) << picture.toStdString();
    const QSet<QString> keys = CGalleryCheck::ContextKeys(Stage() + "/Language/en.ini");
    ASSERT_FALSE(keys.isEmpty());
    CLiveViewWidget page(0);
    page.findChild<QPushButton*>(QStringLiteral("btnPTZ"))->click();
    page.PtzPanel()->Button("btnicon")->click();
    CImageAdjustDialog image(0);
    CVideoGroupAddDialog group;
    CVideoGroupAddDialog rename;
    rename.SetRenameMode();
    CSaveViewDialog save;
    CToollistdialog tours(0);
    CViewTreeWidget views(0);
    for (QWidget* window : {static_cast<QWidget*>(&page), static_cast<QWidget*>(&image), static_cast<QWidget*>(&group),
                            static_cast<QWidget*>(&rename), static_cast<QWidget*>(&save),
                            static_cast<QWidget*>(&tours), static_cast<QWidget*>(&views)}) {
        window->show();
        EXPECT_EQ(CGalleryCheck::RawKeys(window, keys), QStringList()) << skin.folder;
        window->hide();
    }
    qApp->setStyleSheet(QString());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, SkinCheck, ::testing::Values(0, 1));

}   // namespace

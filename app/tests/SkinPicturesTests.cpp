// Tree icons and title-bar pictures of a skin folder, and the picture helpers.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "testsupport/TempQtFolder.h"

namespace {

// Small skin folders are written to disk, loaded through CSkinPictures and checked by pixel
// colour, so a test can tell which file a picture came from. Tree icons are looked up by a kind
// and a state, and title-bar pictures are plain image members that stay null when their file is
// missing. The static helpers that cut strips and draw tab captions are tested on pictures made on
// the spot. One test goes through the staged skins, and another reaches the icons through
// CGlobalContext. All of it needs the QGuiApplication created in main.
const char* const kTreeIconNames[] = {"Group",      "DVROnline",  "DVROffline", "CameraMonitor", "CameraOnline",
                                      "CameraPlayback", "IPCOnline", "IPCOffline", "IPCMonitor", "IPCPlayback",
                                      "AlarmOut",   "AlarmIn"};

// A colour of its own for every picture name, so a test can tell which file an icon came from.
QColor ColourOf(const QString& name)
{
    // The low three bytes of the hash become red, green and blue: 0xA1B2C3 gives red 195, green
    // 178 and blue 161.
    const uint hash = qHash(name);
    return QColor(int(hash & 0xff), int((hash >> 8) & 0xff), int((hash >> 16) & 0xff));
}

void SavePicture(const QString& path, int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    // QImage::save does not create folders, so the parent folder is made first.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path));
}

QColor IconColour(const QIcon* icon)
{
    // The test icons are one flat colour, so the middle pixel stands for the whole picture. The
    // pointer is used unchecked and must not be null.
    return icon->pixmap(16, 16).toImage().pixelColor(8, 8);
}

// A skin folder with every tree icon and only two title-bar pictures.
class SkinFolder : public TempQtFolder {
public:
    SkinFolder() : TempQtFolder("Skin")
    {
        // The files are saved under the paths that TreeIconPath gives; the literal path is checked
        // separately in the context test.
        for (const char* name : kTreeIconNames)
            SavePicture(CSkinPictures::TreeIconPath(Base(), name), 16, 16, ColourOf(name));
        SavePicture(Base() + "/TabImages/close.png", 32, 28, Qt::red);
        SavePicture(Base() + "/TabImages/close_pass.png", 32, 28, Qt::blue);
    }
};

}  // namespace

TEST(SkinPictures, TreeIconsFollowTheirKindAndState)
{
    SkinFolder skin;
    CSkinPictures pictures;
    pictures.LoadImagesFrom(skin.Base());
    // The table below has fifteen pairs of kind and state, and 5,0 and 5,1 share one icon, which
    // leaves fourteen. That is more than the twelve files, since a file can serve more than one
    // icon.
    ASSERT_EQ(pictures.TreeIcons.size(), 14);
    struct Case {
        int kind, state;
        const char* name;
    } cases[] = {
        {0, 0, "Group"},         {1, 0, "DVROnline"},   {1, 1, "DVROffline"}, {2, 0, "CameraMonitor"},
        {2, 1, "CameraOnline"},  {2, 2, "CameraMonitor"}, {2, 3, "CameraPlayback"}, {3, 0, "IPCOnline"},
        {3, 1, "IPCOffline"},    {3, 2, "IPCMonitor"},  {3, 3, "IPCPlayback"}, {4, 0, "AlarmIn"},
        {4, 1, "AlarmOut"},      {5, 0, "AlarmOut"},    {5, 1, "AlarmOut"},
    };
    for (const Case& c : cases) {
        const QIcon* icon = pictures.GetTreeIcon(c.kind, c.state);
        ASSERT_NE(icon, nullptr) << c.kind << "," << c.state;
        EXPECT_EQ(IconColour(icon), ColourOf(c.name)) << c.kind << "," << c.state;
    }
    EXPECT_EQ(pictures.GetTreeIcon(5, 0), pictures.GetTreeIcon(5, 1));
    EXPECT_NE(pictures.GetTreeIcon(2, 0), pictures.GetTreeIcon(2, 2));   // one file, two icons
    // Pairs outside the table must give null and not a neighbour's icon. If the two were folded
    // into one number such as kind * 4 + state, 0,4 would land on 1,0.
    for (auto [kind, state] : {std::pair{0, 1}, {4, 2}, {5, 2}, {6, 0}, {7, 0}, {-1, 0}, {0, 4}})
        EXPECT_EQ(pictures.GetTreeIcon(kind, state), nullptr) << kind << "," << state;

    pictures.LoadImagesFrom(skin.Base());   // a reload replaces, never adds
    EXPECT_EQ(pictures.TreeIcons.size(), 14);
}

TEST(SkinPictures, TitleBarPicturesLoadAndMissingOnesStayNull)
{
    SkinFolder skin;
    CSkinPictures pictures;
    pictures.LoadImagesFrom(skin.Base());
    EXPECT_EQ(pictures.CloseImage.size(), QSize(32, 28));
    EXPECT_EQ(pictures.CloseImage.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(pictures.ClosePassImage.pixelColor(1, 1), QColor(Qt::blue));
    // The skin folder has no file for this picture; loading carries on and leaves the member null.
    EXPECT_TRUE(pictures.MinImage.isNull());
    EXPECT_TRUE(pictures.AlarmWarningImage.isNull());
}

TEST(SkinPictures, EveryStagedSkinHasEveryPicture)
{
    const QString stage = qEnvironmentVariable("RURIVI_STAGE");
    ASSERT_FALSE(stage.isEmpty());
    for (const char* folder : {"ResourcesBlank", "ResourcesWhite", "Resources"}) {
        CSkinPictures pictures;
        pictures.LoadImagesFrom(stage + "/" + folder);
        // A QIcon made from a missing file is still an object, so a pixmap has to be requested to
        // see whether there is a picture behind it.
        for (QIcon* icon : pictures.TreeIcons)
            EXPECT_FALSE(icon->pixmap(16, 16).isNull()) << folder;
        // The members are listed by hand, so a picture added to CSkinPictures is covered only once
        // it is added here too.
        for (const QImage* image :
             {&pictures.AddTabImage, &pictures.AddTabPassImage, &pictures.TabListImage, &pictures.TabListPassImage,
              &pictures.TitleImage, &pictures.BlankImage, &pictures.CloseImage, &pictures.ClosePassImage,
              &pictures.MinImage, &pictures.MinPassImage, &pictures.MaxImage, &pictures.MaxPassImage,
              &pictures.ReinstateImage, &pictures.ReinstatePassImage, &pictures.UserImage, &pictures.UserPassImage,
              &pictures.SettingImage, &pictures.SettingPassImage, &pictures.CpuImage, &pictures.CpuRedImage,
              &pictures.AlarmVoiceOnImage, &pictures.AlarmVoiceOffImage, &pictures.AlarmWarningImage})
            EXPECT_FALSE(image->isNull()) << folder;
    }
}

TEST(SkinPictures, FramesAreCutFromStrips)
{
    TempQtFolder folder("Strips");
    // Four 30 px frames side by side, three 30 px frames stacked; each frame its own colour.
    QImage wide(120, 30, QImage::Format_ARGB32);
    QImage tall(20, 90, QImage::Format_ARGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    {
        // The painters live in a block of their own so that both have finished before the images
        // are saved.
        QPainter across(&wide);
        QPainter down(&tall);
        for (int i = 0; i < 4; ++i) {
            across.fillRect(30 * i, 0, 30, 30, colours[i]);
            // The fourth pass starts at y = 90, just below the 90 px image, and is clipped away,
            // so the tall strip holds three frames.
            down.fillRect(0, 30 * i, 20, 30, colours[i]);
        }
    }
    const QString widePath = folder.Base() + "/wide.png";
    const QString tallPath = folder.Base() + "/tall.png";
    ASSERT_TRUE(wide.save(widePath));
    ASSERT_TRUE(tall.save(tallPath));

    // Frames count from 0: 120 / 4 is 30 px, so frame 2 covers x 60 to 89, the blue one. Checking
    // both of its corners catches a cut that is off by a pixel on either side.
    const QImage third = CSkinPictures::SplitPixmapH(widePath, 4, 2).toImage();
    EXPECT_EQ(third.size(), QSize(30, 30));
    EXPECT_EQ(third.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(third.pixelColor(29, 29), QColor(Qt::blue));
    // The same downwards: 90 / 3 is 30 px, so frame 1 covers y 30 to 59, the green one.
    const QImage second = CSkinPictures::SplitPixmapV(tallPath, 3, 1).toImage();
    EXPECT_EQ(second.size(), QSize(20, 30));
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(second.pixelColor(19, 29), QColor(Qt::green));

    // A frame count of zero or less, an empty path and a missing file all give a null pixmap.
    EXPECT_TRUE(CSkinPictures::SplitPixmapH(widePath, 0, 0).isNull());
    EXPECT_TRUE(CSkinPictures::SplitPixmapV(tallPath, -1, 0).isNull());
    EXPECT_TRUE(CSkinPictures::SplitPixmapH(QString(), 4, 0).isNull());
    EXPECT_TRUE(CSkinPictures::SplitPixmapV(folder.Base() + "/none.png", 3, 0).isNull());
}

TEST(SkinPictures, TabPictureFitsAndCarriesItsCaptionAtTheBottom)
{
    TempQtFolder folder("Tab");
    const QString path = folder.Base() + "/tab.png";
    SavePicture(path, 200, 128, Qt::black);
    const QImage tab = CSkinPictures::MakeTabPixmap(path, "Live View", Qt::white).toImage();
    // The 200 x 128 source comes out at half its size in both directions.
    ASSERT_EQ(tab.size(), QSize(100, 64));
    int topWhite = 0;
    int bottomWhite = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x)
            if (tab.pixelColor(x, y).lightness() > 128)
                ++(y < 44 ? topWhite : bottomWhite);
    EXPECT_EQ(topWhite, 0);
    // A low bound instead of an exact count, because the number of lit pixels depends on the font
    // in use.
    EXPECT_GT(bottomWhite, 20);

    // With no picture there is no result at all, not a caption on an empty background.
    EXPECT_TRUE(CSkinPictures::MakeTabPixmap(folder.Base() + "/none.png", "x", Qt::white).isNull());
    EXPECT_EQ(CSkinPictures::TabCaptionFamily(0), QString::fromUtf8("宋体"));
    EXPECT_EQ(CSkinPictures::TabCaptionFamily(1), "Arial");
}

TEST(SkinPictures, ContextNamesTreeIconFilesInItsSkinFolder)
{
    SkinFolder skin;
    CGlobalContext context(skin.Base());
    // Set before LoadImages, because the context takes its pictures from this folder.
    context.ResourcePath = skin.Base();
    EXPECT_EQ(context.GetTreeIconPath("Group"), skin.Base() + "/TreeIcon/Group.png");
    context.LoadImages();
    EXPECT_EQ(context.ImagesFolder(), skin.Base());
    EXPECT_EQ(IconColour(context.GetTreeIcon(1, 1)), ColourOf("DVROffline"));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Pixmaps and text drawing need a running QGuiApplication, so it is created before any test.
    // InitGoogleTest goes first and removes its own options from the arguments that Qt then reads.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

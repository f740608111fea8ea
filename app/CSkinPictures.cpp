/*
 * Loads the icons and title-bar pictures of one skin folder into the object and cuts or composes
 * small pixmaps from single picture files. A load stores the folder, deletes the earlier icons and
 * refills both the icon list and a kind-by-state table of positions in that list. Lookups go
 * through the table, so list and table must change together. The static helpers use none of this
 * state and work from the path they are given.
 */
#include "app/CSkinPictures.h"

#include <QFont>
#include <QIcon>
#include <QPainter>

#include "app/CInitLanguage.h"

namespace {

struct TreeIconEntry {
    const char* name;
    int kind;
    int state;
};

// Loading order; kind 5 shares one icon for both states.
constexpr TreeIconEntry kTreeIcons[] = {
    {"Group", 0, 0},          {"DVROnline", 1, 0},     {"DVROffline", 1, 1},  {"CameraMonitor", 2, 0},
    {"CameraOnline", 2, 1},   {"CameraMonitor", 2, 2}, {"CameraPlayback", 2, 3}, {"IPCOnline", 3, 0},
    {"IPCOffline", 3, 1},     {"IPCMonitor", 3, 2},    {"IPCPlayback", 3, 3}, {"AlarmOut", 4, 1},
    {"AlarmIn", 4, 0},        {"AlarmOut", 5, 0},
};

constexpr int kTabWidth = 100;
constexpr int kTabHeight = 64;
// 44 + 20 = 64, so the caption band ends exactly at the tab's lower edge; a change to one of the
// three heights needs the others changed with it.
constexpr int kCaptionTop = 44;
constexpr int kCaptionHeight = 20;

}  // namespace

CSkinPictures::CSkinPictures()
{
    // The table has no initializer of its own; without this fill, a lookup before the first load
    // would read indeterminate positions.
    for (auto& kind : TreeIconIndex)
        for (int32_t& position : kind)
            position = -1;
}

CSkinPictures::~CSkinPictures()
{
    // The list holds raw pointers and would not delete the icons itself.
    ClearTreeIcons();
}

void CSkinPictures::ClearTreeIcons()
{
    // Every pointer GetTreeIcon handed out dangles from here on, so users must fetch their icons
    // again after a load.
    qDeleteAll(TreeIcons);
    TreeIcons.clear();
    for (auto& kind : TreeIconIndex)
        for (int32_t& position : kind)
            position = -1;
}

void CSkinPictures::LoadImagesFrom(const QString& resourcePath)
{
    // Set before the loaders run, because both build their paths from m_folder.
    m_folder = resourcePath;
    ClearTreeIcons();
    LoadTreeIcons();
    LoadTitleImages();
}

void CSkinPictures::LoadTreeIcons()
{
    // Pairs missing from the table keep -1: kind 6 has no entry, and kind 0 has one for state 0
    // only. A name listed twice, such as CameraMonitor, gives two separate icons.
    for (const TreeIconEntry& entry : kTreeIcons) {
        TreeIcons.append(new QIcon(TreeIconPath(m_folder, QLatin1String(entry.name))));
        // The position is that of the icon just appended: AlarmOut of kind 4 is the twelfth entry
        // and gets 11, AlarmIn gets 12.
        TreeIconIndex[entry.kind][entry.state] = TreeIcons.size() - 1;
    }
    // Both states share the position, not a second icon, so the list still deletes each icon once.
    TreeIconIndex[5][1] = TreeIconIndex[5][0];
}

void CSkinPictures::LoadTitleImages()
{
    const struct {
        QImage* image;
        const char* file;
    } pictures[] = {
        {&AddTabImage, "addtab"},          {&AddTabPassImage, "addtab_pass"},
        {&TabListImage, "tab_list"},       {&TabListPassImage, "tab_list_pass"},
        {&TitleImage, "title"},            {&BlankImage, "blank"},
        {&CloseImage, "close"},            {&ClosePassImage, "close_pass"},
        {&MinImage, "min"},                {&MinPassImage, "min_pass"},
        {&MaxImage, "max"},                {&MaxPassImage, "max_pass"},
        {&ReinstateImage, "reinstate"},    {&ReinstatePassImage, "reinstate_pass"},
        {&UserImage, "user"},              {&UserPassImage, "user_pass"},
        {&SettingImage, "setting"},        {&SettingPassImage, "setting_pass"},
        {&CpuImage, "cpu"},                {&CpuRedImage, "cpu_red"},
        {&AlarmVoiceOnImage, "alarm_voice_on"}, {&AlarmVoiceOffImage, "alarm_voice_off"},
        {&AlarmWarningImage, "alarm_warning"},
    };
    // A file that does not load leaves a null image here, not the picture of the previous skin.
    for (const auto& picture : pictures)
        *picture.image = QImage(m_folder + QStringLiteral("/TabImages/") + QLatin1String(picture.file) + ".png");
}

QIcon* CSkinPictures::GetTreeIcon(int kind, int state) const
{
    if (kind < 0 || kind >= kTreeIconKinds || state < 0 || state >= kTreeIconStates)
        return nullptr;
    // Read only after the range check; the -1 of an unserved pair is turned into null below.
    const int position = TreeIconIndex[kind][state];
    return position >= 0 && position < TreeIcons.size() ? TreeIcons[position] : nullptr;
}

QString CSkinPictures::TreeIconPath(const QString& resourcePath, const QString& name)
{
    return resourcePath + QStringLiteral("/TreeIcon/") + name + QStringLiteral(".png");
}

QPixmap CSkinPictures::SplitPixmapH(const QString& path, int count, int index)
{
    return SplitPixmap(path, count, index, Qt::Horizontal);
}

QPixmap CSkinPictures::SplitPixmapV(const QString& path, int count, int index)
{
    return SplitPixmap(path, count, index, Qt::Vertical);
}

QPixmap CSkinPictures::SplitPixmap(const QString& path, int count, int index, Qt::Orientation laid)
{
    // The count is checked before it serves as a divisor.
    if (path.isEmpty() || count < 1)
        return QPixmap();
    const QPixmap whole(path);
    if (whole.isNull())
        return QPixmap();
    if (laid == Qt::Horizontal) {
        // Whole pixels only: a strip 103 wide with 4 frames gives frames of 25, frame 2 starts at
        // column 50, and the last 3 columns belong to no frame.
        const int width = whole.width() / count;
        return whole.copy(width * index, 0, width, whole.height());
    }
    const int height = whole.height() / count;
    return whole.copy(0, height * index, whole.width(), height);
}

QString CSkinPictures::TabCaptionFamily(int languageIndex)
{
    // The literal is not ASCII, so it is decoded as UTF-8 and this source must stay saved in that
    // encoding.
    return languageIndex == 0 ? QString::fromUtf8("宋体") : QStringLiteral("Arial");
}

QPixmap CSkinPictures::MakeTabPixmap(const QString& path, const QString& caption, Qt::GlobalColor colour)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return QPixmap();
    // The aspect ratio is kept: a 200 x 128 picture becomes exactly 100 x 64, and the caption then
    // covers rows 44 to 63.
    QPixmap tab = picture.scaled(kTabWidth, kTabHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    QPainter painter(&tab);
    // The language is read at the time of drawing, so a tab made earlier keeps its old font until
    // it is made again.
    painter.setFont(QFont(TabCaptionFamily(CInitLanguage::GetInstance()->GetLanguageIndex()), 10));
    painter.setPen(colour);
    painter.drawText(QRect(0, kCaptionTop, kTabWidth, kCaptionHeight), Qt::AlignCenter, caption);
    return tab;
}

#include "widgets/CWidgetSkin.h"

#include <QHash>
#include <QPair>
#include <QSettings>

#include <memory>

#include "app/CGlobalContext.h"

namespace {

struct TreeIconName {
    int kind;
    int state;
    const char* name;
};

constexpr TreeIconName kTreeIcons[] = {
    {0, 0, "Group"},        {1, 0, "DVROnline"}, {1, 1, "DVROffline"}, {2, 1, "CameraOnline"},
    {3, 0, "IPCOnline"},    {4, 0, "AlarmIn"},   {4, 1, "AlarmOut"},
};

// Icons of one skin folder, kept for the life of the process like the context's own.
using IconTable = QHash<QPair<int, int>, std::shared_ptr<QIcon>>;

IconTable LoadTreeIcons(const QString& folder)
{
    IconTable table;
    for (const TreeIconName& entry : kTreeIcons)
        table.insert({entry.kind, entry.state},
                     std::make_shared<QIcon>(QPixmap(folder + "/TreeIcon/" + entry.name + ".png")));
    return table;
}

int PaintingValue(const char* key)
{
    const QString folder = CWidgetSkin::QssFolder();
    if (folder.isEmpty())
        return 0;
    QSettings ini(folder + "/QPainterColor.ini", QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value(QString::fromLatin1(key)).toString().toInt();
}

}  // namespace

int CWidgetSkin::Style()
{
    return CGlobalContext::GetInstance()->Style;
}

QString CWidgetSkin::Folder()
{
    return CGlobalContext::GetInstance()->ResourcePath;
}

QString CWidgetSkin::QssFolder()
{
    return CGlobalContext::GetInstance()->QssPath;
}

const QIcon* CWidgetSkin::TreeIcon(int kind, int state)
{
    static QHash<QString, IconTable> bySkin;
    const QString folder = Folder();
    auto skin = bySkin.find(folder);
    if (skin == bySkin.end())
        skin = bySkin.insert(folder, LoadTreeIcons(folder));
    const auto icon = skin->find({kind, state});
    return icon == skin->end() ? nullptr : icon->get();
}

QPixmap CWidgetSkin::SplitPixmapH(const QString& path, int count, int index)
{
    if (path.isEmpty() || count < 1)
        return QPixmap();
    const QPixmap whole(path);
    if (whole.isNull())
        return QPixmap();
    const int width = whole.width() / count;
    return whole.copy(width * index, 0, width, whole.height());
}

QPixmap CWidgetSkin::SplitPixmapV(const QString& path, int count, int index)
{
    if (path.isEmpty() || count < 1)
        return QPixmap();
    const QPixmap whole(path);
    if (whole.isNull())
        return QPixmap();
    const int height = whole.height() / count;
    return whole.copy(0, height * index, whole.width(), height);
}

QColor CWidgetSkin::ToolButtonTextColor()
{
    const int grey = PaintingValue("PTBQFont1");
    return QColor(grey, grey, grey, 255);
}

QColor CWidgetSkin::ToolButtonBackground()
{
    return QColor(PaintingValue("PTBBG1"), PaintingValue("PTBBG2"), PaintingValue("PTBBG3"), 255);
}

bool CWidgetSkin::MaximisedOverWholeScreen()
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    return context->Maxtype && context->Maximised;
}

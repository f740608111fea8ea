/*
 * Gives widgets one place to ask for the skin's folders, pictures and colours, taken from the
 * global context. Paths and colours are looked up anew on each call, so a changed context shows at
 * the next one; the spacer icon is built once and kept.
 */
#include "widgets/CWidgetSkin.h"

#include <QSettings>

#include "app/CGlobalContext.h"

namespace {

// Opens the ini file on each call. A missing folder, a missing key or text that is no number gives
// 0, so colours fall back to black.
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

const QIcon& CWidgetSkin::RowSpacerIcon()
{
    // Built on the first call, which must come after the application object exists, since pixmaps
    // need it. The picture is transparent and 1 by 24 pixels, so it adds height to a row without
    // showing.
    static const QIcon icon = [] {
        QPixmap pixmap(1, 24);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    return icon;
}

QString CWidgetSkin::QssFolder()
{
    return CGlobalContext::GetInstance()->QssPath;
}

const QIcon* CWidgetSkin::TreeIcon(int kind, int state)
{
    // The main window loads the context's pictures; widgets shown before it (or after a change
    // of skin folder) load them here.
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Compares the folder the pictures came from with the present one, so a change of skin reloads
    // them once, not on each request.
    if (context->TreeIcons.isEmpty() || context->ImagesFolder() != context->ResourcePath)
        context->LoadImages();
    return context->GetTreeIcon(kind, state);
}

QPixmap CWidgetSkin::SplitPixmapH(const QString& path, int count, int index)
{
    return CSkinPictures::SplitPixmapH(path, count, index);
}

QPixmap CWidgetSkin::SplitPixmapV(const QString& path, int count, int index)
{
    return CSkinPictures::SplitPixmapV(path, count, index);
}

QColor CWidgetSkin::ToolButtonTextColor()
{
    const int grey = PaintingValue("PTBQFont1");
    // One value serves red, green and blue: 200 gives (200, 200, 200), a neutral grey.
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

#include "CSkinPixmap.h"

#include "app/CGlobalContext.h"

QPixmap CSkinPixmap::Load(const QString& relative)
{
    return QPixmap(CGlobalContext::GetInstance()->ResourcePath + relative);
}

QPixmap CSkinPixmap::SplitPixmapH(const QString& path, int count, int index)
{
    if (path.isEmpty() || count < 1)
        return QPixmap();
    const QPixmap whole(path);
    const int width = whole.width() / count;
    if (whole.isNull() || index < 0 || index >= count)
        return QPixmap();
    return whole.copy(index * width, 0, width, whole.height());
}

QString CSkinPixmap::BorderImage(const QString& relative)
{
    return QStringLiteral("border-image:url(\"%1%2\");font-size:14px;")
        .arg(CGlobalContext::GetInstance()->ResourcePath, relative);
}

/*
 * Screens a map picture by its pixel size before decoding, so that Load spends memory only on
 * pictures within kMaxSide and hands back a null pixmap for the rest.
 */
#include "CMapPicture.h"

#include <QImage>
#include <QImageReader>

#include "EMapText.h"
#include "platform/Platform.h"

QString CMapPicture::Problem(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // Each side is held to the limit on its own, the limit included: 8192 x 8192 passes, 8193 x
    // 100 is refused.
    if (!size.isValid() || (size.width() <= kMaxSide && size.height() <= kMaxSide))
        return QString();
    return EMapText(LANGKEY("Emap.The picture is %1 x %2 pixels; a map picture may be at most %3 x %3 pixels."))
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxSide);
}

QPixmap CMapPicture::Load(const QString& path)
{
    QString problem = Problem(path);
    QImage image;
    if (problem.isEmpty()) {
        QImageReader reader(path);
        // A reader that cannot tell the size first is not trusted to decode.
        if (!reader.size().isValid())
            problem = QStringLiteral("the size of the picture cannot be read");
        else if (!reader.read(&image))
            problem = reader.errorString();
    }
    if (!problem.isEmpty()) {
        platform::OutputDebugString("e-map: " + path.toStdString() + ": " + problem.toStdString());
        return QPixmap();
    }
    return QPixmap::fromImage(std::move(image));
}

/*
 * Both helpers join the skin folder and relative without adding a separator, which is why relative
 * starts with a slash.
 */
#include "CSkinPixmap.h"

#include "app/CGlobalContext.h"

QPixmap CSkinPixmap::Load(const QString& relative)
{
    return QPixmap(CGlobalContext::GetInstance()->ResourcePath + relative);
}

QString CSkinPixmap::BorderImage(const QString& relative)
{
    return QStringLiteral("border-image:url(\"%1%2\");font-size:14px;")
        .arg(CGlobalContext::GetInstance()->ResourcePath, relative);
}

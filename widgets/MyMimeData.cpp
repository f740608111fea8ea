/*
 * Reports the client's own drag format without needing data stored under it.
 */
#include "widgets/MyMimeData.h"

MyMimeData::MyMimeData() : m_lstFormats{QString::fromLatin1(kFormat)}
{
}

bool MyMimeData::hasFormat(const QString& mimeType) const
{
    return m_lstFormats.contains(mimeType, Qt::CaseSensitive) || QMimeData::hasFormat(mimeType);
}

/*
 * Turns one map element into a strip tile; the picture is loaded first, so one that cannot be read
 * ends the work before a tile is allocated.
 */
#include "CMyListWidgetItem.h"

#include <QPixmap>

#include "CMapFile.h"
#include "CMapPicture.h"

CMyListWidgetItem* CMyListWidgetItem::Make(TiXmlElement* element)
{
    const QPixmap picture = CMapPicture::Load(CMapFile::MapsPath(CMapFile::Text(element, "image")));
    if (picture.isNull())
        return nullptr;
    // Made without a list, so the caller owns it until it is added to one.
    auto* tile = new CMyListWidgetItem;
    tile->setIcon(QIcon(picture.scaled(kIconWidth, kIconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    tile->setText(CMapFile::Text(element, "name"));
    tile->setToolTip(CMapFile::Text(element, "desc"));
    tile->setSizeHint(QSize(kIconWidth, 110));
    tile->SetElement(element);
    return tile;
}

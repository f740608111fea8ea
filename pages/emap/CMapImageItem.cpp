/*
 * Gives the base hot spot a map label, its own kind and a scene icon.
 */
#include "CMapImageItem.h"

#include "CMapFile.h"
#include "EMapText.h"

CMapImageItem::CMapImageItem(TiXmlElement* node, bool editable, QGraphicsItem* parent)
    : CMapLabelItem(node, editable, parent)
{
    // The base constructor has already built a device label from the same node; this replaces it.
    SetLabel(QStringLiteral("%1:%2").arg(EMapText(LANGKEY("Emap.Map")), CMapFile::Text(node, "name")));
    SetKind(kSubMap);
}

void CMapImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    CMapLabelItem::paint(painter, option, widget);
}

void CMapImageItem::DrawIcon(QPainter* painter)
{
    DrawPicture(painter, EMapSkinPath("/Emap/map_scene.png"));
}

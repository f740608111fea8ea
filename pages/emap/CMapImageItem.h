#pragma once
// A hot spot that leads to another map: the hot-spot plate with a scene icon and the linked map's name.

#include "CMapLabelItem.h"

class CMapImageItem : public CMapLabelItem {
    Q_OBJECT
public:
    CMapImageItem(TiXmlElement* node, bool editable, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
    void DrawIcon(QPainter* painter) override;
};

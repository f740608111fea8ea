#pragma once
// Which dragged tree items a cell takes: channels (and camera devices) of the organisation tree on
// every cell, video channels of the logged-in device tree on tour cells.

#include <QString>

class QObject;
class QTreeWidgetItem;

class CTreeItemDropRule {
public:
    // tag: the drag's text; item: the payload's item pointer; source: the drag's source object.
    // The pointer is used only when it is the current item of the tree that started the drag, and a
    // record address only when that tree is an organisation tree, which keeps one there.
    static QTreeWidgetItem* Qualifying(const QString& tag, void* item, const QObject* source, bool tourCell);

    static constexpr int kChannelKind = 2;
    static constexpr int kCameraIconKind = 3;
};

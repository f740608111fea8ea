#pragma once
// The form both organisation trees share: a search line 23 pixels high above a one-column device
// tree, in a vertical layout (spacing 6) on the panel they are placed on; the line searches the tree.

#include <QMargins>
#include <QString>

class CDeviceTreeWidget;
class CSearchEdit;
class QWidget;

struct CSearchTreeForm {
    CSearchEdit* search = nullptr;
    CDeviceTreeWidget* tree = nullptr;

    static CSearchTreeForm Build(QWidget* panel, const QMargins& margins, const QString& treeName);
};

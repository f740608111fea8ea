#pragma once
// Roles at the top level, users below. A user dragged onto a role (or onto a user of it) is only
// asked to move there through sig_drop; roles and the "admin" user cannot be dragged.

#include <QPoint>
#include <QTreeWidget>

class CUsertreewidget : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr const char* kDragTag = "1";

    explicit CUsertreewidget(QWidget* parent = nullptr);

    // The role a user dropped on `target` goes to; null without a target.
    static QTreeWidgetItem* DropRole(QTreeWidgetItem* target);
    // Whether `item` may be dragged: a user other than "admin".
    static bool IsDraggable(const QTreeWidgetItem* item);

signals:
    void RclickDeviceTree(QTreeWidgetItem* item, int column);
    void sig_drop(QTreeWidgetItem* childpnode, QTreeWidgetItem* fatherpnode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void StartDrag();
    static bool FromUserTree(const QDropEvent* event);

    QPoint m_ptPress;
};

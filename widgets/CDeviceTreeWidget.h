#pragma once
// Tree from which organisations, devices and channels are dragged onto the grid, the e-map and
// channel lists. It starts its own drags with a MyMimeData payload and, for a drop inside a tree of
// the same tag, only asks its owner through sig_drop to move the item; it changes nothing itself.

#include <QPoint>
#include <QString>
#include <QTreeWidget>

class CDeviceTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    // Item data in column 0 that drag sources fill.
    static constexpr int kRecordRole = 33;     // tag "0": address of the owner's record, level first
    static constexpr int kIconKindRole = 34;
    static constexpr int kKindRole = 35;
    // Levels in the first field of a tag-"0" record; any other value is a group.
    static constexpr int kLevelDevice = 1;
    static constexpr int kLevelChannel = 2;

    explicit CDeviceTreeWidget(QWidget* parent = nullptr);

    void DisableDragDrop();
    void SetDragEnabled(bool enabled);

    // Level of an item: the first field of its role-33 record; 0 (a group) without a record.
    static int ItemLevel(const QTreeWidgetItem* item);
    // The group a dragged item goes under when dropped on `target`; null when nothing moves.
    static QTreeWidgetItem* DropParent(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // The 116 x 16 picture shown under the cursor while `item` is dragged.
    static QPixmap DragPixmap(const QTreeWidgetItem* item);

    QString m_strDragTag = QStringLiteral("0");

signals:
    void rightClicked(QModelIndex index);
    void sig_RclickAddGroup();
    void sig_drop(QTreeWidgetItem* childpnode, QTreeWidgetItem* fatherpnode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void StartDrag();
    // True when a drag of `source` with `mime` may end on this tree.
    bool AcceptsDragFrom(const QObject* source, const QMimeData* mime) const;
    void AcceptWhenOverItem(QDragMoveEvent* event);

    QPoint m_ptPress;
    bool m_bDragEnabled = true;
    bool m_bDropRefused = false;
};

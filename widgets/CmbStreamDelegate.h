#pragma once
// Combo editor for a stream choice: main stream (data 1) or sub stream (data 2).

#include <QStyledItemDelegate>

class CmbStreamDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CmbStreamDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

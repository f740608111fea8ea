#pragma once
// Line editor for a name of 1 to 16 characters; an emptied editor keeps the old name.

#include <QStyledItemDelegate>

class CLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 16;

    explicit CLineDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

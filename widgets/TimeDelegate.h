#pragma once
// Line editor for a time in seconds from 5 to 43200; a committed value below 5 is stored as 5.

#include <QStyledItemDelegate>

class TimeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMinSeconds = 5;
    static constexpr int kMaxSeconds = 43200;
    // Whole numbers 5 to 43200 without leading zeros.
    static const char* const kPattern;

    explicit TimeDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

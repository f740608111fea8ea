/*
 * Declares a delegate that builds a fresh combo box for each edit and whose one option is a public
 * flag.
 */
#pragma once
// Combo editor for a preset number 1 to 128, optionally with "None" first.

#include <QStyledItemDelegate>

class ComboboxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPresetCount = 128;

    explicit ComboboxDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Read in createEditor, so a change takes effect with the next editor opened and not in one
    // already open.
    bool m_bAddNone = false;
};

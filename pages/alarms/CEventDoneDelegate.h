#pragma once
// The status column of the event list: each row's done button drawn by the view, and a click on it
// reported with the row. One button drawn per row rather than a widget per row, so that a list of
// thousands of rows takes a new row as cheaply as its texts.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>

class QPushButton;

class CEventDoneDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSide = 16;

    // `enabled` tells whether a row's button takes clicks; `look` is a button of the page whose
    // style (the skin's style sheet) every row's button is drawn in.
    CEventDoneDelegate(std::function<bool(int row)> enabled, QPushButton* look, QObject* parent = nullptr);

    // The button, centred in its cell.
    static QRect ButtonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void clicked(int row);

private:
    std::function<bool(int)> m_enabled;
    QPushButton* m_look;
    QPersistentModelIndex m_pressed;
};

#pragma once
// Paints a small edit button at the right end of a cell: edit() for a release on the button,
// click() for a release elsewhere in the cell.

#include <QPoint>
#include <QSize>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;

class CEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum MouseState { kNothing = -1, kOverButton = 0, kPressedButton = 1, kInCell = 2, kPressedCell = 3 };
    enum Click { kNoClick = -1, kCellClick = 1, kButtonClick = 2 };

    explicit CEditDelegate(QObject* parent = nullptr);
    ~CEditDelegate() override;

    // The 16 x 16 button at the right end of `cell`, vertically centred.
    static QRect ButtonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void edit();
    void click();

private:
    QPoint m_ptMouse;
    std::unique_ptr<QPushButton> m_pButton;
    QSize m_sizeButton{16, 16};
    int m_nMouseState = kNothing;
    int m_nClick = kNoClick;
};

/*
 * Draws an edit button in each cell it paints and follows the mouse over it without creating a
 * widget per cell. editorEvent stores the last mouse position and state, and paint turns them into
 * a hover or pressed look for the cell that holds that position. A release ends in one of two
 * signals, depending on where it happened.
 */
#include "widgets/CEditDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CWidgetSkin.h"

CEditDelegate::CEditDelegate(QObject* parent) : QStyledItemDelegate(parent), m_pButton(std::make_unique<QPushButton>())
{
    const QString sheet = QStringLiteral(
        "QPushButton {border-width: 0;background-color: transparent;} "
        "QPushButton:hover {border-image: url(.*?/User/Edit.png) 0 54 0 0;} "
        "QPushButton:pressed {border-image: url(.*?/User/Edit.png) 0 18 0 36;}");
    m_pButton->setStyleSheet(CSkinStyleSheet::Resolve(sheet, CWidgetSkin::Folder()));
}

// Defined here because the header only declares QPushButton, while unique_ptr needs the full type
// to delete it.
CEditDelegate::~CEditDelegate() = default;

QRect CEditDelegate::ButtonRect(const QRect& cell)
{
    // A cell at (100, 20) of 80 x 30 gets its button at (164, 27).
    return QRect(cell.left() + cell.width() - 16, cell.top() + (cell.height() - 16) / 2, 16, 16);
}

void CEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.state |= QStyle::State_Enabled;
    const QRect inner(option.rect.left() + 1, option.rect.top() + 1, option.rect.width() - 2, option.rect.height() - 2);
    const bool overButton = button.rect.contains(m_ptMouse);
    // The state is shared by all cells, so the position has to be tested as well; otherwise each
    // cell would light up together. A selected cell shows the hover look wherever the mouse is.
    if ((inner.contains(m_ptMouse) && m_nMouseState == kInCell) || (option.state & QStyle::State_Selected) ||
        (overButton && m_nMouseState == kOverButton))
        button.state |= QStyle::State_MouseOver;
    if (overButton && m_nMouseState == kPressedButton)
        button.state |= QStyle::State_Sunken;
    // m_pButton is not shown; passing it lets its style sheet shape the drawn control.
    m_pButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pButton.get());
}

bool CEditDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Reset on each mouse event, so after a release the pressed state is gone at the next paint.
    m_nMouseState = kNothing;
    m_nClick = kNoClick;
    m_ptMouse = mouse->pos();
    const QRect& cell = option.rect;
    const QRect inner(cell.left() + 2, cell.top() + 2, cell.width() - 5, cell.height() - 5);
    if (inner.contains(m_ptMouse)) {
        if (type == QEvent::MouseButtonPress)
            m_nMouseState = kPressedCell;
        else if (type == QEvent::MouseButtonRelease)
            m_nClick = kCellClick;
        else
            m_nMouseState = kInCell;
    }
    // Tested after the cell because the two areas overlap: a release in both replaces kCellClick
    // with kButtonClick, and only edit() is emitted.
    if (ButtonRect(cell).contains(m_ptMouse)) {
        if (type == QEvent::MouseButtonPress) {
            m_nMouseState = kPressedButton;
        } else if (type == QEvent::MouseButtonRelease) {
            m_nClick = kButtonClick;
        } else {
            m_nMouseState = kOverButton;
            QToolTip::showText(mouse->globalPos(), CInitLanguage::GetInstance()->GetString("MyCtrl.Edit"));
        }
    }
    if (m_nClick == kCellClick)
        emit click();
    else if (m_nClick == kButtonClick)
        emit edit();
    // False leaves the view free to go on with its own handling of the event.
    return false;
}

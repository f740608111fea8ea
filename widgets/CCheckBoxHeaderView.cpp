/*
 * Draws a check box and left-aligned label into one header section and toggles the box on a mouse
 * press there. The state is 0 for off, 1 for partial and 2 for on; presses and SetCheckState write
 * it, and painting reads it. On release, sorting is left to the sections in m_lstSortSections.
 */
#include "widgets/CCheckBoxHeaderView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <algorithm>

#include "widgets/CSkinStyleSheet.h"

CCheckBoxHeaderView::CCheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_nCheckSection(checkSection), m_pCheckBox(std::make_unique<QCheckBox>())
{
    // The box is not shown as a widget; paintSection borrows its style, so the sheet's check box
    // rules reach the painted box.
    m_pCheckBox->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/dialogsheet.qss")));
}

// Defaulted here because the header only forward-declares QCheckBox, and unique_ptr needs the
// complete type to delete it.
CCheckBoxHeaderView::~CCheckBoxHeaderView() = default;

// Emits no signal, so a caller can set the state without triggering its own sig_HeardCheck
// handler.
void CCheckBoxHeaderView::SetCheckState(int state)
{
    m_nCheckState = state;
    viewport()->update();
}

// Adds up the widths of the sections before the box: with check section 1 and a first section 100
// wide, x is 116.
QRect CCheckBoxHeaderView::CheckBoxRect() const
{
    int before = 0;
    for (int section = 0; section < m_nCheckSection; ++section)
        before += sectionSize(section);
    return QRect(16 + before, 7, 15, 15);
}

void CCheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex == m_nCheckSection)
        PaintCheckSectionLabel(painter, rect, logicalIndex);
    else
        QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_nCheckSection)
        return;
    // Drawn after the section, whose background would otherwise cover the box.
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = CheckBoxRect();
    option.state |= m_nCheckState == 2 ? QStyle::State_On
                    : m_nCheckState == 1 ? QStyle::State_NoChange : QStyle::State_Off;
    m_pCheckBox->style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_pCheckBox.get());
}

void CCheckBoxHeaderView::PaintCheckSectionLabel(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The section as the header draws it, its text beside the box rather than centred under it.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.position = count() == 1 ? QStyleOptionHeader::OnlyOneSection
                      : visualIndex(logicalIndex) == 0 ? QStyleOptionHeader::Beginning
                                                       : QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const int textLeft = CheckBoxRect().right() - offset() + kLabelGap;
    // With check section 0 and no scrolling, the text starts at 30 + 6 = 36; a narrower section
    // gets width 0, not a negative one.
    option.rect = QRect(textLeft, rect.top(), std::max(0, rect.right() - textLeft), rect.height());
    option.text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
}

void CCheckBoxHeaderView::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    if (visualIndexAt(event->pos().x()) != m_nCheckSection)
        return;
    // A partial state turns on, so 1 becomes 2; a press never yields 1.
    m_nCheckState = m_nCheckState == 2 ? 0 : 2;
    updateSection(m_nCheckSection);
    // Sent after the state is stored, so a slot calling CheckState() reads the new value.
    emit sig_HeardCheck(m_nCheckState != 0);
}

void CCheckBoxHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = visualIndexAt(event->pos().x());
    setSortIndicatorShown(false);
    if (m_lstSortSections.contains(index)) {
        setSortIndicatorShown(true);
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // The header still ends the press (or a resize) it began, or it would take no further press;
    // unclickable for that moment, it neither sorts nor reports a click.
    const bool clickable = sectionsClickable();
    setSectionsClickable(false);
    QHeaderView::mouseReleaseEvent(event);
    setSectionsClickable(clickable);
}

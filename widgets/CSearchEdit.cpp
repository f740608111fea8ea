/*
 * Filters a tree by hiding items and then unhiding the matches with their relatives. Typing and
 * the search button both end in ShowMatches, with a different test and against the text of column
 * 0. Hiding has to come first, since ShowMatch only reveals. Without a tree from SetTreeWidget
 * both slots do nothing.
 */
#include "widgets/CSearchEdit.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CWidgetSkin.h"

namespace {
// The slices cut 54 pixels off the picture's width in total, split differently between right and
// left, so the four states show four neighbouring parts of one picture.
const char* const kButtonSheet =
    "QPushButton{border-width: 0;border-image: url(.*?/User/Search.png) 0 54 0 0;}"
    "QPushButton:hover{border-image: url(.*?/User/Search.png) 0 36 0 18;background-color: transparent;}"
    "QPushButton:pressed{border-image: url(.*?/User/Search.png) 0 18 0 36;background-color: transparent;}"
    "QPushButton:disabled{border-image: url(.*?/User/Search.png) 0 0 0 54;background-color: transparent;}";

void ExpandWhenCollapsed(QTreeWidgetItem* item)
{
    if (!item->isExpanded())
        item->setExpanded(true);
}
}  // namespace

CSearchEdit::CSearchEdit(QWidget* parent) : QLineEdit(parent)
{
    // The button is a sibling of the line, not its child, so its geometry is given in the parent's
    // coordinates.
    m_pSearchButton = new QPushButton(parentWidget());
    m_pSearchButton->setStyleSheet(CSkinStyleSheet::Resolve(QString::fromLatin1(kButtonSheet), CWidgetSkin::Folder()));
    setStyleSheet(QStringLiteral("border-radius:11px;padding-left:10px;"));
    setPlaceholderText(CInitLanguage::GetInstance()->GetString("MyCtrl.Input Search Criteria"));
    connect(m_pSearchButton, SIGNAL(clicked()), this, SLOT(button_click()));
    connect(this, SIGNAL(textChanged(QString)), this, SLOT(slo_lineSearchChange(QString)));
}

void CSearchEdit::SetTreeWidget(QTreeWidget* tree)
{
    m_pTreeWidget = tree;
}

void CSearchEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // A line at x 10, 200 wide and 23 high puts the button at 10 + 200 - 23 = 187; it ends at 205,
    // 5 pixels before the line's right edge.
    m_pSearchButton->setGeometry(x() + width() - height(), y() + 2, 18, 18);
    // Keeps typed text from running under the button.
    setTextMargins(0, 0, m_pSearchButton->width(), 0);
}

void CSearchEdit::ShowAll(bool visible)
{
    for (QTreeWidgetItemIterator it(m_pTreeWidget); *it; ++it)
        (*it)->setHidden(!visible);
}

void CSearchEdit::ShowDescendants(QTreeWidgetItem* item)
{
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        child->setHidden(false);
        ExpandWhenCollapsed(child);
        ShowDescendants(child);
    }
}

void CSearchEdit::ShowMatch(QTreeWidgetItem* item)
{
    if (item->parent() && !item->parent()->isExpanded())
        item->parent()->setExpanded(true);
    item->setHidden(false);
    // A hidden ancestor would keep the match out of sight, so the whole chain up to the top level
    // is revealed.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        up->setHidden(false);
        ExpandWhenCollapsed(up);
    }
    ShowDescendants(item);
}

template <typename Match>
void CSearchEdit::ShowMatches(Match matches)
{
    for (QTreeWidgetItemIterator it(m_pTreeWidget); *it; ++it)
        if (matches((*it)->text(0)))
            ShowMatch(*it);
}

void CSearchEdit::slo_lineSearchChange(const QString&)
{
    if (!m_pTreeWidget)
        return;
    const QString wanted = text();
    m_pTreeWidget->collapseAll();
    // Empty text reveals the whole tree; the match pass then changes nothing visible, as every
    // string contains the empty one.
    ShowAll(wanted.isEmpty());
    ShowMatches([&](const QString& candidate) { return candidate.contains(wanted, Qt::CaseSensitive); });
    m_pTreeWidget->expandAll();
}

void CSearchEdit::button_click()
{
    const QString wanted = text();
    // An empty search leaves the tree as it stands instead of hiding everything.
    if (!m_pTreeWidget || wanted.isEmpty())
        return;
    ShowAll(false);
    ShowMatches([&](const QString& candidate) { return candidate == wanted; });
    m_pTreeWidget->expandAll();
}

/*
 * Extends a table with row numbers written just before painting, a check-all slot and a filter in
 * front of the base class's sorting. The filter depends on the horizontal header being a
 * CCheckBoxHeaderView; with another header, sort requests are dropped.
 */
#include "widgets/CPortTable.h"

#include <QHeaderView>

#include "widgets/CCheckBoxHeaderView.h"

CPortTable::CPortTable(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
}

void CPortTable::ShowRowNumbers()
{
    m_bShowRowNumbers = true;
}

void CPortTable::slot_setAllChecked(bool checked)
{
    // Rows without an item in column 0 are skipped, not given one.
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem* first = item(row, 0))
            first->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CPortTable::sortByColumn(int column, Qt::SortOrder order)
{
    const auto* header = qobject_cast<const CCheckBoxHeaderView*>(horizontalHeader());
    if (header && header->m_lstSortSections.contains(column))
        QTableWidget::sortByColumn(column, order);
}

void CPortTable::paintEvent(QPaintEvent* event)
{
    if (m_bShowRowNumbers) {
        // Numbers follow the row position, so they still run from 1 after a sort; any other text
        // in column 0 is overwritten.
        for (int row = 0; row < rowCount(); ++row)
            if (QTableWidgetItem* first = item(row, 0))
                first->setText(QString::number(row + 1));
    }
    QTableWidget::paintEvent(event);
}

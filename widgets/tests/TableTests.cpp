/*
 * Covers how address cells compare, and how the check box header works together with the table
 * below it. The header fixture replaces the table's own header, names the columns that may sort
 * and fills three rows whose second column counts down. Clicks are sent to the header's viewport,
 * and the tests then look at the header's signals and at the order or state of the table's items.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CIPTableWidgetItem.h"
#include "widgets/CPortTable.h"

namespace {

TEST(IpItem, AddressesSortByValueAndOthersFirst)
{
    const QStringList sorted = {"", "abc", "bcd", "1.2.3.4.5", "10.0.0.256", "999999999999999999999.1",
                                "10.0.0.2", "10.0.0.10", "10.1", "192.168.1.1", "255.255.255.255"};
    std::vector<QString> texts(sorted.begin(), sorted.end());
    std::vector<std::unique_ptr<CIPTableWidgetItem>> items;
    for (const QString& text : texts)
        items.push_back(std::make_unique<CIPTableWidgetItem>(text));
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return *a < *b; });
    QStringList order;
    for (const auto& item : items)
        order << item->text();
    EXPECT_EQ(order, (QStringList{"1.2.3.4.5", "10.0.0.256", "999999999999999999999.1", "abc", "bcd", "",
                                  "10.0.0.2", "10.0.0.10", "10.1", "192.168.1.1", "255.255.255.255"}));
    // Parts fill from the left and missing ones are zero: 10 goes to the top byte and 1 to the
    // next, giving 0x0A010000.
    EXPECT_EQ(CIPTableWidgetItem::AddressValue("10.1"), 0x0A010000u);
    EXPECT_EQ(CIPTableWidgetItem::AddressValue(""), 0u);
    EXPECT_FALSE(CIPTableWidgetItem::AddressValue("99999999999999999999999999"));
}

class HeaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setColumnCount(7);
        table.setRowCount(3);
        header = new CCheckBoxHeaderView(0, Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        // A header created by hand does not react to clicks until this is set, unlike the one a
        // table view makes for itself.
        header->setSectionsClickable(true);
        // Columns 0 and 6 are left out on purpose: one holds the check box, the other serves as
        // the column that must not sort.
        header->m_lstSortSections = {1, 2, 3, 4, 5};
        for (int row = 0; row < 3; ++row) {
            auto* check = new QTableWidgetItem;
            check->setCheckState(Qt::Unchecked);
            table.setItem(row, 0, check);
            // Rows hold 3, 2, 1, so an ascending sort is bound to change the order.
            table.setItem(row, 1, new QTableWidgetItem(QString::number(3 - row)));
        }
        // Sorting is enabled only after filling; otherwise rows could move while their items are
        // still being set.
        table.setSortingEnabled(true);
        table.resize(800, 200);
        table.show();
        QTest::qWaitForWindowExposed(&table);
    }
    QPoint SectionCentre(int section)
    {
        return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 10);
    }

    CPortTable table;
    CCheckBoxHeaderView* header = nullptr;
};

TEST_F(HeaderFixture, CheckBoxClickChecksAllAndPartlyBecomesChecked)
{
    QSignalSpy checked(header, SIGNAL(sig_HeardCheck(bool)));
    // The header only announces the new state; this connection is what carries it to the rows.
    QObject::connect(header, SIGNAL(sig_HeardCheck(bool)), &table, SLOT(slot_setAllChecked(bool)));
    // State 1 is partly checked. A click from there goes to 2, fully checked, and the next click
    // clears everything.
    header->SetCheckState(1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, SectionCentre(0));
    ASSERT_EQ(checked.count(), 1);
    EXPECT_TRUE(checked[0][0].toBool());
    EXPECT_EQ(header->CheckState(), 2);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table.item(row, 0)->checkState(), Qt::Checked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, SectionCentre(0));
    EXPECT_FALSE(checked[1][0].toBool());
    EXPECT_EQ(table.item(2, 0)->checkState(), Qt::Unchecked);
}

TEST_F(HeaderFixture, OnlyListedSectionsSortAndReportClicks)
{
    QSignalSpy sectionClicks(header, SIGNAL(sectionClicked(int)));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, SectionCentre(6));
    EXPECT_EQ(sectionClicks.count(), 0);
    EXPECT_FALSE(header->isSortIndicatorShown());
    table.sortByColumn(6, Qt::AscendingOrder);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("3")) << "an unlisted column does not sort";

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, SectionCentre(1));
    EXPECT_EQ(sectionClicks.count(), 1);
    EXPECT_TRUE(header->isSortIndicatorShown());
    // The direction of the first sort is left open; since the three values differ, reversing it
    // must change the top row.
    const QString first = table.item(0, 1)->text();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, SectionCentre(1));
    EXPECT_NE(table.item(0, 1)->text(), first) << "the second click sorts the other way";
}

TEST_F(HeaderFixture, RowNumbersFollowSorting)
{
    table.ShowRowNumbers();
    table.sortByColumn(1, Qt::AscendingOrder);
    // repaint() paints before it returns, where update() would only queue the work, so the texts
    // are read after a finished paint.
    table.viewport()->repaint();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table.item(row, 0)->text(), QString::number(row + 1));
}

}  // namespace

#pragma once
// List table that can number its rows in the first column, check every row at once and sort only
// by the sections its check-box header allows.

#include <QTableWidget>

class CPortTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CPortTable(QWidget* parent = nullptr);

    void ShowRowNumbers();

public slots:
    void slot_setAllChecked(bool checked);
    // Same name and signature as the view's own slot, so the header's sort connection reaches it.
    void sortByColumn(int column, Qt::SortOrder order);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bShowRowNumbers = false;
};

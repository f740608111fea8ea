#pragma once
// Pager bar under a table: moves the table's vertical scroll bar by whole pages and shows the
// current page, the page count and the rows that fit on one page. The scroll bar is its only state.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CTurePageWidget : public QWidget {
    Q_OBJECT
public:
    explicit CTurePageWidget(QWidget* parent = nullptr);

    void SetView(QTableView* view);
    void UpdatePageInfo();

    int GetRowsPerPage() const;
    int GetPageCount() const;
    int GetCurrentPage() const;

    bool GotoPage(int page);
    bool PrePage();
    bool NextPage();
    bool FirstPage();
    bool LastPage();

public slots:
    void slot_btnFirstclick();
    void slot_btnLastclick();
    void slot_btnPreclick();
    void slot_btnNextclick();
    void slot_btnJumpclick();
    void slot_valueChanged(int value);

private:
    // The quantities every query and move reads fresh from the view.
    struct Measure {
        int rows = 0;         // N
        int rowHeight = 0;    // rh
        int perPage = 0;      // R, never below 0
        int maximum = 0;      // M
        int value = 0;        // v
        int beyond = 0;       // D = N - R
        int step = 0;         // P, one page of scroll-bar distance; 0 when it cannot be computed
        bool CanPage() const { return rowHeight > 0 && beyond > 0 && maximum > 0; }
    };
    Measure Measured() const;
    void SetPosition(int position);
    void RefreshPageLabel();
    void BuildForm();

    QLabel* m_labPageshow = nullptr;
    QLabel* m_labPageRowCount = nullptr;
    QPushButton* m_btnFirst = nullptr;
    QPushButton* m_btnPre = nullptr;
    QLabel* m_labPage = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnLast = nullptr;
    QLabel* m_labJump = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QLabel* m_labPageTo = nullptr;
    QPushButton* m_btnJump = nullptr;
    QTableView* m_view = nullptr;
};

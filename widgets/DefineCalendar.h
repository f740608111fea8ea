/*
 * Declares a calendar that keeps no date of its own: the selected day and shown page live in
 * QCalendarWidget, and the combos mirror the page.
 */
#pragma once
// Calendar pop-up with year and month combos and arrows above the day grid and a bar with a time
// edit, Clear, Today and Ok below it. Ok hands over the selected day with the edit's time.

#include <QCalendarWidget>
#include <QDateTime>

class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;

class DefineCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    // Year of row 0 in the year combo. It must equal the year of the minimum date, where
    // UpdateYear starts filling, or the index arithmetic picks the wrong year.
    static constexpr int kFirstYear = 2000;

    explicit DefineCalendar(QWidget* parent = nullptr);

    // The calendar keeps ownership of the widgets handed out here; changing a combo's index from
    // outside turns the page as a user's choice does.
    QComboBox* YearCombo() const { return m_yearCombo; }
    QComboBox* MonthCombo() const { return m_monthCombo; }
    QTimeEdit* TimeEdit() const { return m_timeEdit; }
    QPushButton* YearBack() const { return m_yearBack; }
    QPushButton* YearForward() const { return m_yearForward; }
    QPushButton* MonthBack() const { return m_monthBack; }
    QPushButton* MonthForward() const { return m_monthForward; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* TodayButton() const { return m_today; }
    QPushButton* OkButton() const { return m_ok; }

signals:
    void setFinished(QDateTime dateTime);

public slots:
    // Call this again after changing the minimum or maximum date, since the year entries are built
    // from them.
    void UpdateYear();
    void UpdatePage();
    void SetToday();
    void ClearTime();

protected slots:
    void BtnSlots();
    void ComboBoxSlots(int index);
    // The counterpart of UpdatePage: it carries the shown page to the combos, while UpdatePage
    // carries the combos to the page.
    void CurPageChange(int year, int month);

protected:
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private:
    void BuildBars();
    QPushButton* ArrowButton(const char* picture);
    static void PaintFilledCell(QPainter* painter, const QRect& rect, const QDate& date, const QColor& fill,
                                const QColor& text);

    QWidget* m_topBar = nullptr;
    QPushButton* m_yearBack = nullptr;
    QComboBox* m_yearCombo = nullptr;
    QPushButton* m_yearForward = nullptr;
    QPushButton* m_monthBack = nullptr;
    QComboBox* m_monthCombo = nullptr;
    QPushButton* m_monthForward = nullptr;
    QWidget* m_bottomBar = nullptr;
    QLabel* m_timeLabel = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_today = nullptr;
    QPushButton* m_ok = nullptr;
};

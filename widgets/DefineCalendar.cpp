/*
 * Replaces the navigation bar of a Qt calendar with year and month combos and arrows, adds a time
 * bar below the grid and paints some day cells itself. An arrow moves a combo's index, the index
 * change turns the page through UpdatePage, and the page change comes back through CurPageChange
 * to set the combos. The circle ends because setting an index or page that is already current
 * emits nothing. Ok alone reports a result, joining the selected day with the time edit's time.
 */
#include "widgets/DefineCalendar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/CInitLanguage.h"
#include "widgets/CWidgetSkin.h"

namespace {
const QDate kMinimumDate(2000, 1, 1);
// The limit is inclusive, so 1 January is the only day of 2050 that can be picked, yet that year
// still gets its entry in the combo.
const QDate kMaximumDate(2050, 1, 1);
}  // namespace

DefineCalendar::DefineCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    // The range is set first because UpdateYear, at the end of the constructor, reads it to fill
    // the year combo.
    setMinimumDate(kMinimumDate);
    setMaximumDate(kMaximumDate);
    BuildBars();
    setMinimumHeight(240);
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(this, SIGNAL(currentPageChanged(int, int)), this, SLOT(CurPageChange(int, int)));
    UpdateYear();
}

QPushButton* DefineCalendar::ArrowButton(const char* picture)
{
    auto* button = new QPushButton(this);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(20, 20));
    button->setIcon(QIcon(QPixmap(CWidgetSkin::Picture(QString::fromLatin1(picture)))));
    // The four arrows share one object name, so a single style sheet selector can reach them all.
    button->setObjectName(QStringLiteral("CalPushBtnT1"));
    return button;
}

void DefineCalendar::BuildBars()
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("CalTopWidget"));
    m_yearBack = ArrowButton("/Playback/al.png");
    m_yearCombo = new QComboBox(this);
    m_yearForward = ArrowButton("/Playback/ar.png");
    m_monthBack = ArrowButton("/Playback/al.png");
    m_monthCombo = new QComboBox(this);
    m_monthForward = ArrowButton("/Playback/ar.png");
    for (QComboBox* combo : {m_yearCombo, m_monthCombo}) {
        combo->setView(new QListView(combo));
        combo->setObjectName(QStringLiteral("CalComboBox"));
    }
    m_monthCombo->addItems({language->GetString("MyCtrl.Jan"), language->GetString("MyCtrl.Feb"),
                            language->GetString("MyCtrl.Mar"), language->GetString("MyCtrl.Apr"),
                            language->GetString("MyCtrl.May"), language->GetString("MyCtrl.Jun"),
                            language->GetString("MyCtrl.Jul"), language->GetString("MyCtrl.Aug"),
                            language->GetString("MyCtrl.Sep"), language->GetString("MyCtrl.Oct"),
                            language->GetString("MyCtrl.Nov"), language->GetString("MyCtrl.Dec")});
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(0);
    top->addWidget(m_yearBack);
    top->addWidget(m_yearCombo);
    top->addWidget(m_yearForward);
    top->addStretch(1);
    top->addWidget(m_monthBack);
    top->addWidget(m_monthCombo);
    top->addWidget(m_monthForward);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("CalBottomWidget"));
    m_timeLabel = new QLabel(language->GetString("MyCtrl.Time"), this);
    m_timeLabel->setObjectName(QStringLiteral("CalLabel"));
    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_timeEdit->setObjectName(QStringLiteral("CalTimeEdit"));
    auto bottomButton = [this](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setFixedSize(50, 24);
        button->setObjectName(QStringLiteral("CalPushBtnT2"));
        return button;
    };
    m_clear = bottomButton(language->GetString("MyCtrl.Clear"));
    m_today = bottomButton(language->GetString("MyCtrl.Today"));
    m_ok = bottomButton(language->GetString("MyCtrl.Ok"));
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setSpacing(0);
    bottom->addWidget(m_timeLabel);
    bottom->addWidget(m_timeEdit);
    bottom->addSpacing(4);
    bottom->addStretch(1);
    bottom->addWidget(m_clear);
    bottom->addWidget(m_today);
    bottom->addWidget(m_ok);

    // The cast relies on the calendar's own layout being a vertical box; the bars go in before and
    // after what it already holds.
    auto* own = static_cast<QVBoxLayout*>(layout());
    own->insertWidget(0, m_topBar);
    own->addWidget(m_bottomBar);

    for (QPushButton* button : {m_yearBack, m_yearForward, m_monthBack, m_monthForward, m_ok})
        connect(button, SIGNAL(clicked()), this, SLOT(BtnSlots()));
    connect(m_today, SIGNAL(clicked()), this, SLOT(SetToday()));
    connect(m_clear, SIGNAL(clicked()), this, SLOT(ClearTime()));
    // Connected only after the month names went in: the first entry moves an empty combo's index
    // to 0, which would turn the page while the year combo has no entries.
    connect(m_yearCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(ComboBoxSlots(int)));
    connect(m_monthCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(ComboBoxSlots(int)));
}

void DefineCalendar::UpdateYear()
{
    {
        // While refilling, the combo's passing indexes must not turn the shown page.
        const QSignalBlocker quiet(m_yearCombo);
        m_yearCombo->clear();
        for (int year = minimumDate().year(); year <= maximumDate().year(); ++year)
            m_yearCombo->addItem(CInitLanguage::GetInstance()->GetString("%1").arg(year));
    }
    // Refilling leaves the year combo on its first entry, so both combos are set back to the page
    // on display. This runs after the signal blocker is gone.
    CurPageChange(yearShown(), monthShown());
}

void DefineCalendar::UpdatePage()
{
    // The year is parsed from the entry's text, so the entries must read as plain numbers; the
    // month comes from the row, with row 0 as January.
    const int year = m_yearCombo->currentText().toInt();
    const int month = m_monthCombo->currentIndex() + 1;
    setCurrentPage(year, month);
}

void DefineCalendar::ComboBoxSlots(int)
{
    UpdatePage();
}

void DefineCalendar::CurPageChange(int year, int month)
{
    // Row 0 stands for kFirstYear, so 2024 is row 24. Each index change turns the page at once:
    // going from January 2000 to June 2024 passes through January 2024, and the month line then
    // lands on June because `month` was passed by value.
    m_yearCombo->setCurrentIndex(year - kFirstYear);
    m_monthCombo->setCurrentIndex(month - 1);
}

void DefineCalendar::BtnSlots()
{
    // The slot tells its buttons apart by the sender, so it has to be reached through their
    // clicked signals.
    QObject* button = sender();
    if (button == m_ok) {
        const QDate day = selectedDate();
        // setFinished goes out first, so a directly connected receiver has day and time before
        // clicked and activated pass on the bare day.
        emit setFinished(QDateTime(day, m_timeEdit->time()));
        emit clicked(day);
        emit activated(day);
        return;
    }
    // The arrows stop at the ends and do not carry over: month forward on December gives min(11,
    // 12) = 11 and stays in December of the same year.
    if (button == m_yearBack)
        m_yearCombo->setCurrentIndex(qMax(0, m_yearCombo->currentIndex() - 1));
    else if (button == m_yearForward)
        m_yearCombo->setCurrentIndex(qMin(m_yearCombo->count() - 1, m_yearCombo->currentIndex() + 1));
    else if (button == m_monthBack)
        m_monthCombo->setCurrentIndex(qMax(0, m_monthCombo->currentIndex() - 1));
    else if (button == m_monthForward)
        m_monthCombo->setCurrentIndex(qMin(m_monthCombo->count() - 1, m_monthCombo->currentIndex() + 1));
    // When the index moved, the combo's own signal has already turned the page and this call
    // changes nothing more.
    UpdatePage();
}

void DefineCalendar::SetToday()
{
    const QDate today = QDate::currentDate();
    setSelectedDate(today);
    // Setting the combos also brings the page back when today was already selected but another
    // month was on display.
    m_yearCombo->setCurrentIndex(today.year() - kFirstYear);
    m_monthCombo->setCurrentIndex(today.month() - 1);
    m_timeEdit->setTime(QTime::currentTime());
}

void DefineCalendar::ClearTime()
{
    // Only the time goes back to midnight; the selected day and the shown page stay.
    m_timeEdit->setTime(QTime(0, 0, 0, 0));
}

void DefineCalendar::PaintFilledCell(QPainter* painter, const QRect& rect, const QDate& date, const QColor& fill,
                                     const QColor& text)
{
    // Saving and restoring keeps the pen, brush and render hint from leaking into the cells drawn
    // next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(rect);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

void DefineCalendar::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    const int style = CWidgetSkin::Style();
    // Tested first, so the selected day keeps its mark even when it shows up as a filler day on a
    // neighbouring month's page.
    if (date == selectedDate()) {
        PaintFilledCell(painter, rect, date,
                        style == CWidgetSkin::kWhiteStyle ? QColor(0, 120, 215, 255) : QColor(198, 1, 35, 255),
                        Qt::white);
    } else if (date.year() == yearShown() && date.month() == monthShown()) {
        // Other days of the shown month keep Qt's own drawing, including its text formats.
        QCalendarWidget::paintCell(painter, rect, date);
    } else {
        PaintFilledCell(painter, rect, date,
                        style == CWidgetSkin::kDarkStyle ? QColor(25, 28, 32, 255) : QColor(174, 182, 197, 255),
                        QColor(65, 65, 65, 255));
    }
}

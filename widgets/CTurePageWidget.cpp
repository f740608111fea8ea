/*
 * Turns a table's scroll range into pages and back. Each query or page step takes a fresh Measure
 * from the view, so there is no page number to keep in step with the table. Moves end in
 * SetPosition, and the scroll bar's valueChanged signal then brings the page label up to date, as
 * it does when the user scrolls by hand. Before SetView the number queries return -1 and the moves
 * return false.
 */
#include "widgets/CTurePageWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollBar>
#include <QTableView>

#include "app/CInitLanguage.h"
#include "widgets/CInformation.h"

CTurePageWidget::CTurePageWidget(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    CInitLanguage* language = CInitLanguage::GetInstance();
    m_labPageshow->setText(language->GetString("MyCtrl.Every page shows:"));
    m_labPageRowCount->setText(QStringLiteral("1"));
    m_labPage->setText(QStringLiteral("1/1"));
    m_labJump->setText(language->GetString("MyCtrl.Jump to"));
    m_labPageTo->setText(language->GetString("MyCtrl.Page"));
    m_btnJump->setText(language->GetString("MyCtrl.Jump"));
    // Stops letters and a leading zero as they are typed; the line edit owns the validator.
    m_lineEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[1-9][0-9]+$")), m_lineEdit));
    connect(m_btnFirst, SIGNAL(clicked()), this, SLOT(slot_btnFirstclick()));
    connect(m_btnPre, SIGNAL(clicked()), this, SLOT(slot_btnPreclick()));
    connect(m_btnNext, SIGNAL(clicked()), this, SLOT(slot_btnNextclick()));
    connect(m_btnLast, SIGNAL(clicked()), this, SLOT(slot_btnLastclick()));
    connect(m_btnJump, SIGNAL(clicked()), this, SLOT(slot_btnJumpclick()));
}

void CTurePageWidget::BuildForm()
{
    setObjectName(QStringLiteral("CTurePageWidget"));
    resize(674, 46);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    // Both helpers append to the layout as they run, so the order of the calls below is the order
    // on the bar from left to right.
    auto label = [this, layout](const char* name) {
        auto* made = new QLabel(this);
        made->setObjectName(QString::fromLatin1(name));
        layout->addWidget(made);
        return made;
    };
    auto button = [this, layout](const char* name, int width, int height) {
        auto* made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setFixedSize(width, height);
        layout->addWidget(made);
        return made;
    };
    m_labPageshow = label("labPageshow");
    m_labPageshow->setMinimumHeight(23);
    m_labPageRowCount = label("labPageRowCount");
    layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnFirst = button("btnFirst", 12, 12);
    m_btnPre = button("btnPre", 12, 12);
    m_labPage = label("labPage");
    m_btnNext = button("btnNext", 12, 12);
    m_btnLast = button("btnLast", 12, 12);
    m_labJump = label("labJump");
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedSize(50, 23);
    layout->addWidget(m_lineEdit);
    m_labPageTo = label("labpageto");
    m_btnJump = button("btnJump", 75, 23);
}

void CTurePageWidget::SetView(QTableView* view)
{
    m_view = view;
    // Needs a real view, as its scroll bar is used at once. Only scrolling is heard here: after a
    // change of rows or height the owner calls UpdatePageInfo.
    connect(m_view->verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(slot_valueChanged(int)));
}

// Needs m_view set; the callers check it. A view 330 high with rows of 30 gives 330 / 30 - 1 = 10
// rows per page, one fewer than the full height holds, which includes a visible header.
CTurePageWidget::Measure CTurePageWidget::Measured() const
{
    Measure m;
    m.rows = m_view->model() ? m_view->model()->rowCount() : 0;
    m.rowHeight = m_view->rowHeight(0);
    // A hidden first row has no height: no page size can be told from it.
    m.perPage = m.rowHeight > 0 ? qMax(0, m_view->height() / m.rowHeight - 1) : 0;
    const QScrollBar* bar = m_view->verticalScrollBar();
    m.maximum = bar->maximum();
    m.value = bar->value();
    m.beyond = m.rows - m.perPage;
    // Scales one page of rows to the bar's own unit. With 45 rows and 10 per page, 35 lie beyond
    // the first page: a maximum of 35 (scrolling by rows) gives a step of 10, and 1050 (by pixels)
    // gives 300. The 64-bit product keeps long tables from overflowing.
    m.step = m.beyond > 0 ? static_cast<int>(static_cast<qint64>(m.maximum) * m.perPage / m.beyond) : 0;
    return m;
}

int CTurePageWidget::GetRowsPerPage() const
{
    if (!m_view)
        return -1;
    const Measure m = Measured();
    return m.rows == 0 ? 0 : m.perPage;
}

int CTurePageWidget::GetPageCount() const
{
    if (!m_view)
        return -1;
    const Measure m = Measured();
    if (m.rows == 0 || m.perPage == 0)
        return 1;
    // A last page that is partly filled counts too: 45 rows at 10 per page make 5 pages, 40 rows
    // make 4.
    return m.rows / m.perPage + (m.rows % m.perPage ? 1 : 0);
}

int CTurePageWidget::GetCurrentPage() const
{
    if (!m_view)
        return -1;
    const Measure m = Measured();
    if (!m.CanPage() || m.step == 0)
        return 1;
    // Rounds up, so the end of the table shows the last page. With step 10, value 0 is page 1, 10
    // is page 2, and the maximum of 35 gives 3 + 1 + 1 = 5, matching the page count for 45 rows.
    const int page = m.value / m.step + 1 + (m.value % m.step ? 1 : 0);
    return page == 0 ? 1 : page;
}

void CTurePageWidget::SetPosition(int position)
{
    // The scroll bar clamps the position to its range, so callers may pass values beyond either
    // end.
    m_view->verticalScrollBar()->setSliderPosition(position);
}

bool CTurePageWidget::GotoPage(int page)
{
    if (!m_view || page > GetPageCount())
        return false;
    const Measure m = Measured();
    if (!m.CanPage())
        return false;
    // With step 10, page 3 goes to 20; page 5 asks for 40 and lands on the maximum of 35.
    SetPosition(m.step * (page - 1));
    return true;
}

bool CTurePageWidget::PrePage()
{
    if (!m_view)
        return false;
    const Measure m = Measured();
    if (!m.CanPage())
        return false;
    // Steps back from the present position, not from a page boundary: 35 goes to 25, and 5 goes to
    // -5, which is clamped to the top.
    SetPosition(m.value >= 1 ? m.value - m.step : 0);
    return true;
}

bool CTurePageWidget::NextPage()
{
    if (!m_view)
        return false;
    const Measure m = Measured();
    if (!m.CanPage())
        return false;
    SetPosition(m.value >= m.maximum ? m.maximum : m.value + m.step);
    return true;
}

bool CTurePageWidget::FirstPage()
{
    // The two ends need no page size, so these moves work even when the first row is hidden. A
    // maximum of 0 means the table fits whole and there is nowhere to go.
    if (!m_view || m_view->verticalScrollBar()->maximum() == 0)
        return false;
    SetPosition(0);
    return true;
}

bool CTurePageWidget::LastPage()
{
    if (!m_view)
        return false;
    const int maximum = m_view->verticalScrollBar()->maximum();
    if (maximum == 0)
        return false;
    SetPosition(maximum);
    return true;
}

void CTurePageWidget::RefreshPageLabel()
{
    m_labPage->setText(QString::number(GetCurrentPage()) + "/" + QString::number(GetPageCount()));
}

void CTurePageWidget::UpdatePageInfo()
{
    m_labPageRowCount->setText(QString::number(GetRowsPerPage()));
    RefreshPageLabel();
}

void CTurePageWidget::slot_btnFirstclick()
{
    FirstPage();
}

void CTurePageWidget::slot_btnPreclick()
{
    PrePage();
    RefreshPageLabel();
}

void CTurePageWidget::slot_btnNextclick()
{
    NextPage();
    RefreshPageLabel();
}

void CTurePageWidget::slot_btnLastclick()
{
    LastPage();
    RefreshPageLabel();
}

void CTurePageWidget::slot_btnJumpclick()
{
    const int page = m_lineEdit->text().toInt();
    // GotoPage's result is not checked: page 1 of a table that fits whole moves nothing and is no
    // error. Without a view the message appears for whatever was entered.
    if (m_view && page <= GetPageCount()) {
        GotoPage(page);
        RefreshPageLabel();
        return;
    }
    CInformation box;
    box.SetText(CInitLanguage::GetInstance()->GetString("MyCtrl.Page out of range!"));
    box.exec();
}

void CTurePageWidget::slot_valueChanged(int)
{
    RefreshPageLabel();
}

/*
 * Turns presses on a row of tool buttons into signals and marks the window count it is told about.
 * BuildButtons creates the buttons and the menu, then LayOut places them and ties nine actions,
 * each carrying a count, into one exclusive group. A count press travels from its action through
 * the group to onFrameButtonClick; paging, saving, full screen and the More button go through
 * OnWndBtnClicked. SetShowWndNo works the other way, from a count to the marked button.
 */
#include "CMonitorToolBar.h"

#include "CSplitCustomDialog.h"
#include "SplitLayoutManager.h"
#include "TesselaLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

CMonitorToolBar::CMonitorToolBar(QWidget* parent) : QFrame(parent), m_ui(new CMonitorToolBarUi)
{
    BuildButtons();
    // The transparent rule is appended last, so it wins over an equally specific QFrame rule in
    // the sheet just read.
    setStyleSheet(SplitLayoutManager::GetInstance()->ReadStyleSheet("/liveviewsheet.qss")
                  + "QFrame{background-color: transparent;}");
    m_chooser = new CSplitCustomDialog(this);
    connect(m_chooser, SIGNAL(sig_btnWndSwidch(int,int)), this, SIGNAL(sig_btnWndSwidch(int,int)));
    LayOut();
    // This has to follow LayOut, which creates the group; before that the pointer is still null.
    connect(m_ui->group, SIGNAL(triggered(QAction*)), this, SLOT(onFrameButtonClick(QAction*)));
    for (QToolButton* button : {m_ui->btnPrive, m_ui->btnNext, m_ui->btnSaveView, m_ui->btnPVplayer, m_ui->btmMoreFrame})
        connect(button, SIGNAL(clicked()), this, SLOT(OnWndBtnClicked()));
    setMouseTracking(true);
}

CMonitorToolBar::~CMonitorToolBar()
{
    // Frees just the struct of pointers. The buttons, menu and group have the bar as parent, so Qt
    // deletes them with it.
    delete m_ui;
}

void CMonitorToolBar::BuildButtons()
{
    auto button = [this](const char* name) {
        QToolButton* b = new QToolButton(this);
        b->setObjectName(name);
        return b;
    };
    CMonitorToolBarUi& ui = *m_ui;
    ui.btnFourFrame = button("btnFourFrame");
    ui.btnSixFrame = button("btnSixFrame");
    ui.btnEightFrame = button("btnEightFrame");
    ui.btnNineFrame = button("btnNineFrame");
    ui.btnSixteenFrame = button("btnSixteenFrame");
    ui.btnSignalFrame = button("btnSignalFrame");
    ui.btmMoreFrame = button("btmMoreFrame");
    ui.btnPVplayer = button("btnPVplayer");
    ui.btnPrive = button("btnPrive");
    ui.btnNext = button("btnNext");
    ui.btnSaveView = button("btnSaveView");
    for (QToolButton* b : {ui.btnFourFrame, ui.btnSixFrame, ui.btnEightFrame, ui.btnNineFrame, ui.btnSixteenFrame,
                           ui.btnSignalFrame, ui.btmMoreFrame})
        b->setMinimumHeight(19);
    // This mode matters once a menu is set: a press then opens the menu and no click reaches
    // OnWndBtnClicked. Until AttachMoreMenu runs, a click opens the chooser instead.
    ui.btmMoreFrame->setPopupMode(QToolButton::InstantPopup);
    ui.btmMoreFrame->setToolTip(tessela::GetString("Tessela.Coustom Split"));
    ui.btnPVplayer->setToolTip(tessela::GetString("Tessela.full Screen"));
    ui.btnPrive->setToolTip(tessela::GetString("Tessela.Prive page"));
    ui.btnNext->setToolTip(tessela::GetString("Tessela.Next page"));
    ui.btnSaveView->setToolTip(tessela::GetString("Tessela.Save View"));
    ui.menu = new QMenu(this);
    ui.action25 = ui.menu->addAction("25");
    ui.action36 = ui.menu->addAction("36");
    ui.action64 = ui.menu->addAction("64");
}

void CMonitorToolBar::LayOut()
{
    CMonitorToolBarUi& ui = *m_ui;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(15, 0, 25, 0);
    m_layout->addWidget(ui.btnSaveView);
    // Save view holds index 0 and this stretch index 1, which pushes the other buttons to the
    // right. AddWidget relies on that order.
    m_layout->addStretch(1);
    for (QToolButton* b : {ui.btnSignalFrame, ui.btnFourFrame, ui.btnSixFrame, ui.btnEightFrame, ui.btnNineFrame,
                           ui.btnSixteenFrame, ui.btmMoreFrame, ui.btnPrive, ui.btnNext, ui.btnPVplayer})
        m_layout->addWidget(b);

    ui.group = new QActionGroup(this);
    ui.action1 = new QAction(ui.group);
    ui.action4 = new QAction(ui.group);
    ui.action6 = new QAction(ui.group);
    ui.action8 = new QAction(ui.group);
    ui.action9 = new QAction(ui.group);
    ui.action16 = new QAction(ui.group);
    const std::pair<QAction*, int> data[] = {{ui.action1, 1}, {ui.action4, 4}, {ui.action6, 6}, {ui.action8, 8},
                                             {ui.action9, 9}, {ui.action16, 16}, {ui.action25, 25},
                                             {ui.action36, 36}, {ui.action64, 64}};
    // The count stored as data is what onFrameButtonClick reads back. The addAction call matters
    // for 25, 36 and 64, whose parent is the menu; the other six joined the group through their
    // parent.
    for (const auto& [action, count] : data) {
        action->setData(count);
        ui.group->addAction(action);
        action->setCheckable(true);
    }
    ui.group->setExclusive(true);
    // With a default action the button mirrors the action's check state, and a click triggers the
    // action, so these six need no clicked connection.
    ui.btnFourFrame->setDefaultAction(ui.action4);
    ui.btnSixFrame->setDefaultAction(ui.action6);
    ui.btnEightFrame->setDefaultAction(ui.action8);
    ui.btnNineFrame->setDefaultAction(ui.action9);
    ui.btnSixteenFrame->setDefaultAction(ui.action16);
    ui.btnSignalFrame->setDefaultAction(ui.action1);
    for (QToolButton* b : {ui.btnSignalFrame, ui.btnFourFrame, ui.btnSixFrame, ui.btnEightFrame, ui.btnNineFrame,
                           ui.btnSixteenFrame, ui.btmMoreFrame, ui.btnPVplayer, ui.btnPrive, ui.btnNext})
        b->setFocusPolicy(Qt::NoFocus);
}

// Inserts between save view and the stretch. Later widgets land before earlier ones: adding A and
// then B gives save view, B, A, stretch.
void CMonitorToolBar::AddWidget(QWidget* w)
{
    m_layout->insertWidget(1, w);
}

// Index 0 is left of save view; a negative index appends at the right end, as QBoxLayout defines
// it.
void CMonitorToolBar::InsertWidget(int index, QWidget* w)
{
    m_layout->insertWidget(index, w);
}

void CMonitorToolBar::AttachMoreMenu()
{
    m_ui->btmMoreFrame->setMenu(m_ui->menu);
}

void CMonitorToolBar::HideNavigationButtons()
{
    for (QToolButton* b : {m_ui->btnSaveView, m_ui->btnPrive, m_ui->btnNext, m_ui->btnPVplayer})
        b->hide();
}

// The search is recursive, so it also reaches tool buttons added later through AddWidget or
// InsertWidget. Full screen is skipped and keeps its present state.
void CMonitorToolBar::SetBtnDisabled(bool disabled)
{
    for (QToolButton* b : findChildren<QToolButton*>()) {
        if (b != m_ui->btnPVplayer)
            b->setDisabled(disabled);
    }
}

void CMonitorToolBar::onFrameButtonClick(QAction* action)
{
    emit changePageNum(action->data().toInt());
}

// Tells the buttons apart by sender(), so a direct call, which has no sender, does nothing.
void CMonitorToolBar::OnWndBtnClicked()
{
    QObject* button = sender();
    if (!button)
        return;
    if (button == m_ui->btnPrive) {
        emit wndBtnClicked(BTN_PREVIOUS_PAGE);
    } else if (button == m_ui->btnNext) {
        emit wndBtnClicked(BTN_NEXT_PAGE);
    } else if (button == m_ui->btnSaveView) {
        emit wndBtnClicked(BTN_SAVE_VIEW);
    } else if (button == m_ui->btnPVplayer) {
        emit wndfullScreen();
    } else if (button == m_ui->btmMoreFrame) {
        // The button's position is relative to the bar, so it is mapped to the screen first. A
        // button at screen point 700, 705 puts the chooser at 550, 455.
        const QPoint at = mapToGlobal(m_ui->btmMoreFrame->pos());
        m_chooser->move(at.x() - 150, at.y() - 250);
        m_chooser->show();
        m_chooser->setFocus();
    }
}

// Marks a count without emitting changePageNum: setChecked raises toggled, while the group's
// triggered signal needs a real activation. A receiver of changePageNum can therefore call this
// without starting a loop.
void CMonitorToolBar::SetShowWndNo(int nNum)
{
    if (m_checkedButton)
        m_checkedButton->setChecked(false);
    CMonitorToolBarUi& ui = *m_ui;
    auto mark = [this](QToolButton* button, QAction* action) {
        if (action)
            action->setChecked(true);
        m_checkedButton = button;
    };
    switch (nNum) {
    case 1: mark(ui.btnSignalFrame, ui.action1); break;
    case 4: mark(ui.btnFourFrame, ui.action4); break;
    case 6: mark(ui.btnSixFrame, ui.action6); break;
    case 8: mark(ui.btnEightFrame, ui.action8); break;
    case 9: mark(ui.btnNineFrame, ui.action9); break;
    case 16: mark(ui.btnSixteenFrame, ui.action16); break;
    // Counts with no button of their own mark the More button; 49 has no action either, so mark
    // gets null and checks none.
    case 25: mark(ui.btmMoreFrame, ui.action25); break;
    case 36: mark(ui.btmMoreFrame, ui.action36); break;
    case 64: mark(ui.btmMoreFrame, ui.action64); break;
    case 49: mark(ui.btmMoreFrame, nullptr); break;
    default: break;
    }
}

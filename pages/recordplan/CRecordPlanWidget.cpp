/*
 * Builds the record plan page and ties its parts to the backup program, whose state it reads from
 * CGlobalContext. A left column holds the run button, the list of unrecorded channels and two tab
 * buttons; the tabs switch a stack between the channel page and the week page. Both pages report a
 * save through their own sig_save, and slot_save answers either one with the restart question and
 * a log entry. Commands to the backup program go to the object CMainWindowLink returns, and its
 * sig_BackStatusChange brings the page back in step with the state.
 */
#include "CRecordPlanWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "CChannelWidget.h"
#include "CRecordTimeWidget.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "pages/devices/CDevicesMainWindow.h"
#include "widgets/CIconButton.h"
#include "widgets/CInformation.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSkinStyleSheet.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Makes a checkable button that knows nothing of its sibling. No button group ties the two tabs
// together, so slot_tabclick has to keep exactly one of them checked.
CIconButton* TabButton(QWidget* parent, const char* name, const char* key, const char* picture)
{
    auto* button = new CIconButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(45);
    button->setText(Tr(key));
    button->SetImage(CGlobalContext::GetInstance()->ResourcePath + QLatin1String(picture));
    button->setIconSize(QSize(26, 26));
    button->setCheckable(true);
    return button;
}

}  // namespace

CRecordPlanWidget::CRecordPlanWidget(QWidget* parent) : QWidget(parent)
{
    // Has to come first: every later line of the constructor uses a widget that BuildForm creates.
    BuildForm();
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/RecordPlansheet.qss")));
    m_save->setText(Tr(LANGKEY("RecordPlan.Save")));
    m_channelTab->setChecked(true);
    // Index 0 is the channel page, so it has to go with the checked channel tab set one line
    // earlier.
    m_stack->setCurrentIndex(0);
    m_run->setCheckable(true);
    // Called once by hand so that the label, the button and the unrecorded list are right at
    // opening, before any status signal has arrived.
    slot_ChangeBackUpBtn();

    connect(m_channelTab, &QPushButton::clicked, this, &CRecordPlanWidget::slot_tabclick);
    connect(m_planTab, &QPushButton::clicked, this, &CRecordPlanWidget::slot_tabclick);
    connect(m_tree, &CLoginDeviceTree::sig_ChannelDouble, this, &CRecordPlanWidget::slot_ChannelDouble);
    connect(m_save, &QPushButton::clicked, this, &CRecordPlanWidget::slot_btnSaveclick);
    // Both editors share one slot, so the restart question and the log entry are the same
    // whichever of them was saved.
    connect(m_channels, &CChannelWidget::sig_save, this, &CRecordPlanWidget::slot_save);
    connect(m_week, &CRecordTimeWidget::sig_save, this, &CRecordPlanWidget::slot_save);
    connect(m_run, &QPushButton::clicked, this, &CRecordPlanWidget::slot_btnRunclick);
    // The window is known here only as a QObject, hence the connections by signature text. Qt
    // checks that text at run time, so renaming a signal or slot on either side still compiles and
    // only leaves a warning. With no window the page still opens, but the state is then refreshed
    // only by a click on the run button.
    if (QObject* window = CMainWindowLink::Get()) {
        connect(window, SIGNAL(sig_BackStatusChange()), this, SLOT(slot_ChangeBackUpBtn()));
        connect(this, SIGNAL(sig_SendBackUpProgressInfo(int)), window, SLOT(slot_SendBackUpProgress(int)));
    }
}

// The order of the two addWidget calls on m_stack is fixed: the channel page becomes index 0 and
// the week page index 1, the numbers that the constructor and slot_tabclick use.
void CRecordPlanWidget::BuildForm()
{
    setObjectName(QStringLiteral("CRecordPlanWidget"));
    resize(783, 544);
    auto* own = new QHBoxLayout(this);
    own->setObjectName(QStringLiteral("horizontalLayout_2"));
    own->setSpacing(0);
    own->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    own->addWidget(central);
    auto* row = new QHBoxLayout(central);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(11, 11, 11, 11);
    row->addWidget(BuildLeftColumn(central));
    m_stack = new QStackedWidget(central);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->addWidget(BuildChannelPage());
    // Created without a parent; m_stack takes ownership when the page is added to it below.
    auto* planPage = new QWidget;
    planPage->setObjectName(QStringLiteral("page_2"));
    auto* planLayout = new QVBoxLayout(planPage);
    planLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    planLayout->setSpacing(6);
    planLayout->setContentsMargins(11, 11, 11, 11);
    m_week = new CRecordTimeWidget(planPage);
    m_week->setObjectName(QStringLiteral("TimeWidget"));
    planLayout->addWidget(m_week);
    m_stack->addWidget(planPage);
    row->addWidget(m_stack, 1);
}

// The run row, the unrecorded label and the tabs are stacked from the top, and the stretch at the
// end takes the spare height so that they don't spread out.
QWidget* CRecordPlanWidget::BuildLeftColumn(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("TabWidget"));
    column->setMinimumWidth(180);
    auto* layout = new QVBoxLayout(column);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(column);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumHeight(45);
    auto* runRow = new QHBoxLayout(frame);
    runRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    runRow->setSpacing(6);
    runRow->setContentsMargins(11, 11, 11, 11);
    m_runLabel = new QLabel(frame);
    m_runLabel->setObjectName(QStringLiteral("labRun"));
    m_run = new QPushButton(frame);
    m_run->setObjectName(QStringLiteral("btnRun"));
    m_run->setFixedSize(36, 18);
    runRow->addWidget(m_runLabel, 1);
    runRow->addWidget(m_run);
    layout->addWidget(frame);
    // What the backup program reports it cannot record; hidden while there is nothing.
    m_unrecorded = new QLabel(column);
    m_unrecorded->setObjectName(QStringLiteral("labUnrecorded"));
    m_unrecorded->setWordWrap(true);
    m_unrecorded->setContentsMargins(11, 6, 11, 6);
    // Starts hidden; from then on slot_ChangeBackUpBtn alone decides whether it shows, together
    // with its text.
    m_unrecorded->hide();
    layout->addWidget(m_unrecorded);
    m_channelTab = TabButton(column, "btnChannelManagement", LANGKEY("RecordPlan.Channel Management"),
                             "/RecordPlan/channelmgr.png");
    m_planTab = TabButton(column, "btnRecordPlan", LANGKEY("RecordPlan.Record Plan"), "/RecordPlan/record_plan.png");
    layout->addWidget(m_channelTab);
    layout->addWidget(m_planTab);
    layout->addStretch(1);
    return column;
}

// The page is returned without a parent, so the caller has to put it into the stack, which then
// owns it and the widgets below it.
QWidget* CRecordPlanWidget::BuildChannelPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* layout = new QHBoxLayout(page);
    layout->setObjectName(QStringLiteral("horizontalLayout_3"));
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    m_tree = new CLoginDeviceTree(page, CLoginDeviceTree::kSyncChannels);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setFixedWidth(210);
    layout->addWidget(m_tree);
    auto* right = new QWidget(page);
    right->setObjectName(QStringLiteral("widget_3"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    rightLayout->setSpacing(6);
    rightLayout->setContentsMargins(11, 11, 11, 11);
    m_channels = new CChannelWidget(right);
    m_channels->setObjectName(QStringLiteral("ChannelWidget"));
    rightLayout->addWidget(m_channels, 1);
    // Needs no parent of its own, because addLayout further down hands it to rightLayout.
    auto* saveRow = new QHBoxLayout;
    saveRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    saveRow->setSpacing(6);
    saveRow->addStretch(1);
    m_save = new QPushButton(right);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setMinimumSize(75, 23);
    saveRow->addWidget(m_save);
    rightLayout->addLayout(saveRow);
    layout->addWidget(right, 1);
    return page;
}

// Finds the clicked tab through sender(), so a direct call, which has no sender, returns before
// anything changes. Both tabs are unchecked and the clicked one is checked again, because Qt has
// already toggled a checkable button when clicked arrives: a second click on the active tab would
// otherwise leave neither tab checked.
void CRecordPlanWidget::slot_tabclick()
{
    auto* clicked = qobject_cast<CIconButton*>(sender());
    if (!clicked)
        return;
    m_channelTab->setChecked(false);
    m_planTab->setChecked(false);
    clicked->setChecked(true);
    m_stack->setCurrentIndex(clicked == m_planTab ? 1 : 0);
}

void CRecordPlanWidget::slot_ChannelDouble(int devId, int channel)
{
    m_channels->AddChannel(devId, channel);
}

void CRecordPlanWidget::slot_btnSaveclick()
{
    m_channels->Save();
}

// Runs after either editor's sig_save. The dialog blocks until it is answered, and only a result
// of 1 sends the signal to the window. The log entry is written whatever the answer, since it
// records the edit and not the restart.
void CRecordPlanWidget::slot_save()
{
    CInformation box;
    box.setModal(true);
    box.SetText(Tr(LANGKEY("RecordPlan.Restart the backup progress to use the configure?")));
    box.ShowCancelButton();
    if (box.exec() == 1)
        emit sig_SendBackUpProgressInfo(4);
    CDevicesMainWindow::PostOperationLog(Tr(LANGKEY("RecordPlan.Edit backup configure!")));
}

// Chooses the command from the state as it was at the click: 0 starts, 1 or 3 continues, 2 pauses,
// and another value sends nothing. The methods are called by name, so they must be known to the
// window's meta-object under exactly these names and arguments, or the call fails at run time
// without stopping the page.
void CRecordPlanWidget::slot_btnRunclick()
{
    QObject* window = CMainWindowLink::Get();
    const int32_t state = CGlobalContext::GetInstance()->BackupState;
    if (window) {
        if (state == 0)
            QMetaObject::invokeMethod(window, "StartBackUp", Q_ARG(bool, true));
        else if (state == 1 || state == 3)
            QMetaObject::invokeMethod(window, "ContinueBackUp");
        else if (state == 2)
            QMetaObject::invokeMethod(window, "PauseBackUp");
    }
    // A click alone never moves the button: it shows the state the program reports.
    slot_ChangeBackUpBtn();
}

// Brings the run button, its label and the unrecorded list in line with CGlobalContext. State 2
// alone counts as running; each other value shows the stop text. setChecked does not emit clicked,
// so calling this from slot_btnRunclick cannot start a loop.
void CRecordPlanWidget::slot_ChangeBackUpBtn()
{
    const bool running = CGlobalContext::GetInstance()->BackupState == 2;
    m_run->setChecked(running);
    m_runLabel->setText(Tr(running ? LANGKEY("RecordPlan.Running") : LANGKEY("RecordPlan.Stop")));
    const QStringList& unrecorded = CGlobalContext::GetInstance()->BackupUnrecorded;
    // The heading comes first, then each entry on a line of its own: two entries give three lines.
    m_unrecorded->setText(unrecorded.isEmpty() ? QString()
                                               : Tr(LANGKEY("RecordPlan.Not recorded:")) + "\n" + unrecorded.join('\n'));
    m_unrecorded->setVisible(!unrecorded.isEmpty());
}

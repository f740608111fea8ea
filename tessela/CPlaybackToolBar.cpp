/*
 * Builds the playback bar and turns its presses, slider moves and volume changes into signals. The
 * constructor creates the widgets, configures them, connects them and then picks the time view,
 * and each step needs the one before. Most clicks meet in OnWndBtnClicked, which maps the sender
 * to a button code. The setters bring outside state back in, and a progress update is dropped
 * while the user holds the file slider.
 */
#include "CPlaybackToolBar.h"

#include "CLinSliderWidget.h"
#include "CPictureIcon.h"
#include "CPlaybackSliderWidget.h"
#include "CVideoPicButton.h"
#include "SplitLayoutManager.h"
#include "Tessela.h"
#include "TesselaLanguage.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <vector>

namespace {

// One 50-pixel view is visible at a time; the row below needs 30 for the play button and 10 for
// its bottom margin, which makes 90.
constexpr int kBarHeight = 90;

// Equal minimum and maximum sizes fix the button, so the layouts cannot stretch it. The parent
// owns it.
template <typename Button>
Button* MakeButton(QWidget* parent, const char* name, int width, int height)
{
    Button* button = new Button(parent);
    button->setObjectName(name);
    button->setMinimumSize(width, height);
    button->setMaximumSize(width, height);
    return button;
}

}  // namespace

CPlaybackToolBar::CPlaybackToolBar(QWidget* parent) : QFrame(parent), m_ui(new CPlaybackToolBarUi)
{
    BuildForm();
    // Setting up before connecting matters: the volume range moves the slider from 0 to 1, and
    // with the signals already wired that would send voiceChanged during construction.
    SetUp();
    Connect();
    ChangeViewType(PLAYBACK_VIEW_TIME);
}

CPlaybackToolBar::~CPlaybackToolBar()
{
    // The struct owns nothing it points to; the widgets and layouts go with their parents.
    delete m_ui;
}

void CPlaybackToolBar::BuildForm()
{
    CPlaybackToolBarUi& ui = *m_ui;
    if (objectName().isEmpty())
        setObjectName("CPlaybackToolBar");
    resize(850, kBarHeight);
    setMinimumSize(0, kBarHeight);
    setMaximumSize(16777215, kBarHeight);
    setWindowTitle(tr("CPlaybackToolBar"));

    ui.verticalLayout = new QVBoxLayout(this);
    ui.verticalLayout->setObjectName("verticalLayout");
    ui.verticalLayout->setSpacing(0);
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui.m_fileTypeWidget = new CLinSliderWidget(this);
    ui.m_fileTypeWidget->setObjectName("m_fileTypeWidget");
    ui.m_fileTypeWidget->setMinimumSize(0, 50);
    ui.m_fileTypeWidget->setMaximumSize(16777215, 50);
    ui.verticalLayout_3 = new QVBoxLayout(ui.m_fileTypeWidget);
    ui.verticalLayout_3->setObjectName("verticalLayout_3");
    ui.verticalLayout_3->setSpacing(0);
    ui.verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    ui.m_timerTypeWidget = new CPlaybackSliderWidget(this);
    ui.m_timerTypeWidget->setObjectName("m_timerTypeWidget");
    ui.m_timerTypeWidget->setMinimumSize(0, 50);
    ui.m_timerTypeWidget->setMaximumSize(16777215, 50);
    ui.widget_2 = new QWidget(this);
    ui.widget_2->setObjectName("widget_2");
    ui.widget_2->setMaximumSize(16777215, 1677215);
    ui.verticalLayout->addWidget(ui.m_fileTypeWidget);
    ui.verticalLayout->addWidget(ui.m_timerTypeWidget);
    ui.verticalLayout->addWidget(ui.widget_2);

    QWidget* row = ui.widget_2;
    ui.horizontalLayout_4 = new QHBoxLayout(row);
    ui.horizontalLayout_4->setObjectName("horizontalLayout_4");
    ui.horizontalLayout_4->setSpacing(9);
    ui.horizontalLayout_4->setContentsMargins(0, 0, 10, 10);

    // Created without a parent, as are the other two inner rows; addLayout further down hands them
    // to the main row.
    ui.horizontalLayout_2 = new QHBoxLayout();
    ui.horizontalLayout_2->setObjectName("horizontalLayout_2");
    ui.horizontalLayout_2->setSpacing(3);
    ui.horizontalLayout_2->setContentsMargins(10, 0, 0, 0);
    ui.m_downloadBtn = MakeButton<CVideoPicButton>(row, "m_downloadBtn", 16, 16);
    ui.m_openBtn = MakeButton<CVideoPicButton>(row, "m_openBtn", 16, 16);
    ui.m_screenshotBtn = MakeButton<CVideoPicButton>(row, "m_screenshotBtn", 16, 16);
    ui.m_saveBtn = MakeButton<CVideoPicButton>(row, "m_saveBtn", 16, 16);
    ui.m_saveBtn->setCheckable(true);
    ui.m_clipBtn = MakeButton<CVideoPicButton>(row, "m_clipBtn", 16, 16);
    for (QWidget* w : std::vector<QWidget*>{ui.m_downloadBtn, ui.m_openBtn, ui.m_screenshotBtn, ui.m_saveBtn, ui.m_clipBtn})
        ui.horizontalLayout_2->addWidget(w);

    ui.horizontalLayout = new QHBoxLayout();
    ui.horizontalLayout->setObjectName("horizontalLayout");
    ui.horizontalLayout->setSpacing(9);
    ui.m_slowBtn = MakeButton<CVideoPicButton>(row, "m_slowBtn", 24, 24);
    ui.m_playBtn = MakeButton<CVideoPicButton>(row, "m_playBtn", 30, 30);
    ui.m_playBtn->setCheckable(true);
    ui.m_stopBtn = MakeButton<CVideoPicButton>(row, "m_stopBtn", 24, 24);
    ui.m_quickBtn = MakeButton<CVideoPicButton>(row, "m_quickBtn", 24, 24);
    for (QWidget* w : std::vector<QWidget*>{ui.m_slowBtn, ui.m_playBtn, ui.m_stopBtn, ui.m_quickBtn})
        ui.horizontalLayout->addWidget(w);

    ui.horizontalLayout_3 = new QHBoxLayout();
    ui.horizontalLayout_3->setObjectName("horizontalLayout_3");
    ui.horizontalLayout_3->setSpacing(3);
    ui.m_audioBtn = MakeButton<CPictureIcon>(row, "m_audioBtn", 18, 18);
    ui.m_audioSlider = new QSlider(Qt::Horizontal, row);
    ui.m_audioSlider->setObjectName("m_audioSlider");
    ui.m_audioSlider->setMinimumWidth(100);
    ui.m_audioSlider->setMaximumSize(100, 27);
    ui.horizontalLayout_3->addWidget(ui.m_audioBtn);
    ui.horizontalLayout_3->addWidget(ui.m_audioSlider);

    ui.m_typeBtn = new CVideoPicButton(row);
    ui.m_typeBtn->setObjectName("m_typeBtn");
    ui.m_typeBtn->setMinimumSize(27, 27);
    ui.m_typeBtn->setMaximumSize(16777215, 27);
    ui.m_btnFreezePlay = MakeButton<QPushButton>(row, "m_btnFreezePlay", 60, 27);
    ui.m_btnFreezePlay->setText(tr("PushButton"));
    ui.m_btn1 = MakeButton<QToolButton>(row, "m_btn1", 18, 18);
    ui.m_btn4 = MakeButton<CVideoPicButton>(row, "m_btn4", 18, 18);
    ui.m_btn6 = MakeButton<QToolButton>(row, "m_btn6", 18, 18);
    ui.m_btn8 = MakeButton<CVideoPicButton>(row, "m_btn8", 18, 18);
    ui.m_btn9 = MakeButton<QToolButton>(row, "m_btn9", 18, 18);
    ui.btnPVplayer = MakeButton<QToolButton>(row, "btnPVplayer", 18, 18);

    QHBoxLayout* line = ui.horizontalLayout_4;
    line->addLayout(ui.horizontalLayout_2);
    // This expanding spacer and the one after the type button share the spare width, which keeps
    // the play controls and volume between the file buttons and the window buttons.
    line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    line->addLayout(ui.horizontalLayout);
    line->addLayout(ui.horizontalLayout_3);
    line->addWidget(ui.m_typeBtn);
    line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The list mixes button classes, so the element type is spelled out as QWidget*; a bare braced
    // list of different pointer types would not compile in a range for.
    for (QWidget* w : std::vector<QWidget*>{ui.m_btnFreezePlay, ui.m_btn1, ui.m_btn4, ui.m_btn6, ui.m_btn8, ui.m_btn9,
                                            ui.btnPVplayer})
        line->addWidget(w);
}

void CPlaybackToolBar::SetUp()
{
    CPlaybackToolBarUi& ui = *m_ui;
    setStyleSheet(SplitLayoutManager::GetInstance()->ReadStyleSheet("/playbacksheet.qss"));
    // Without focus these controls leave the keyboard with whatever widget had it before the
    // click.
    for (QWidget* w : std::vector<QWidget*>{ui.m_downloadBtn, ui.m_playBtn, ui.m_stopBtn, ui.m_quickBtn, ui.m_slowBtn,
                                            ui.m_openBtn, ui.m_saveBtn, ui.m_clipBtn, ui.m_audioSlider, ui.m_audioBtn,
                                            ui.m_screenshotBtn, ui.m_typeBtn, ui.m_btn4, ui.m_btn8})
        w->setFocusPolicy(Qt::NoFocus);
    ui.m_downloadBtn->setToolTip(tessela::GetString("Tessela.download"));
    ui.m_playBtn->setCheckable(true);
    ui.m_saveBtn->setCheckable(true);
    ui.m_typeBtn->SetPicture("Tessela_Switch_bar", true, "PicSetting.Conf");
    // Both buttons start hidden but are still wired in Connect, so they work as soon as a caller
    // shows them.
    ui.m_typeBtn->hide();
    ui.m_btnFreezePlay->hide();
    ui.m_audioBtn->setCheckable(true);
    ui.m_audioSlider->setMaximum(100);
    ui.m_audioSlider->setMinimum(0);
    ui.m_audioSlider->setSingleStep(1);
    // The range in force is 1 to 10, so SetVoiceValue(0) ends up as 1.
    ui.m_audioSlider->setRange(1, 10);
    // With tracking off, a drag sends a single valueChanged on release, not one for each step.
    ui.m_audioSlider->setTracking(false);
    // Progress is counted in thousandths: a quarter of the way is 250.
    ui.m_fileTypeWidget->SetRange(0, 1000);
    // Keep this list in step with HoverText: a button needs an entry in both to get its tip from
    // the event filter.
    for (QWidget* w : std::vector<QWidget*>{ui.m_quickBtn, ui.m_slowBtn, ui.m_playBtn, ui.m_stopBtn, ui.m_openBtn,
                                            ui.m_screenshotBtn, ui.m_saveBtn, ui.m_clipBtn, ui.m_typeBtn})
        w->installEventFilter(this);
    ui.btnPVplayer->setToolTip(tessela::GetString("Tessela.full Screen"));
}

void CPlaybackToolBar::Connect()
{
    CPlaybackToolBarUi& ui = *m_ui;
    for (QObject* b : std::vector<QObject*>{ui.m_playBtn, ui.m_stopBtn, ui.m_quickBtn, ui.m_slowBtn, ui.m_saveBtn,
                                            ui.m_clipBtn, ui.m_openBtn, ui.m_audioBtn, ui.m_typeBtn, ui.m_btn1,
                                            ui.m_btn4, ui.m_btn6, ui.m_btn8, ui.m_btn9, ui.m_btnFreezePlay,
                                            ui.m_screenshotBtn})
        connect(b, SIGNAL(clicked()), this, SLOT(OnWndBtnClicked()));
    // One volume change does two things: it is passed on as voiceChanged here, and
    // StepValueChanged refreshes the slider's tool tip.
    connect(ui.m_audioSlider, SIGNAL(valueChanged(int)), this, SIGNAL(voiceChanged(int)));
    connect(ui.m_fileTypeWidget, SIGNAL(sliderReleased()), this, SLOT(slot_onBtnRelease()));
    connect(ui.m_fileTypeWidget, SIGNAL(sliderPressed()), this, SLOT(slot_sliderPresed()));
    connect(ui.m_timerTypeWidget, SIGNAL(sig_SliderMoved()), this, SIGNAL(sig_TimerSliderMoved()));
    connect(ui.m_timerTypeWidget, SIGNAL(sig_SliderDbClicked()), this, SIGNAL(sig_TimerSliderDbClicked()));
    connect(ui.btnPVplayer, SIGNAL(clicked()), this, SLOT(OnWndBtnClicked()));
    connect(ui.m_audioSlider, SIGNAL(valueChanged(int)), this, SLOT(StepValueChanged(int)));
    connect(ui.m_downloadBtn, SIGNAL(clicked()), this, SLOT(OnWndBtnClicked()));
}

// Works from sender(), so a direct call does nothing. Buttons that simply stand for a code are
// looked up in the table; the three handled after it either change the bar first or use another
// signal.
void CPlaybackToolBar::OnWndBtnClicked()
{
    QObject* button = sender();
    if (!button)
        return;
    CPlaybackToolBarUi& ui = *m_ui;
    const std::pair<QObject*, Btn_type_EX> codes[] = {
        {ui.m_stopBtn, BTN_STOP}, {ui.m_screenshotBtn, BTN_SNAPSHOT}, {ui.m_saveBtn, BTN_LOCAL_RECORD},
        {ui.m_clipBtn, BTN_CLIP}, {ui.m_audioBtn, BTN_AUDIO}, {ui.m_playBtn, BTN_PLAY_PAUSE},
        {ui.m_quickBtn, BTN_FAST}, {ui.m_slowBtn, BTN_SLOW}, {ui.m_openBtn, BTN_OPEN_FILE},
        {ui.m_downloadBtn, BTN_DOWNLOAD}, {ui.m_btn1, BTN_WINDOWS_1}, {ui.m_btn4, BTN_WINDOWS_4},
        {ui.m_btn6, BTN_WINDOWS_6}, {ui.m_btn8, BTN_WINDOWS_8}, {ui.m_btn9, BTN_WINDOWS_9}};
    for (const auto& [source, code] : codes) {
        if (source == button) {
            emit wndBtnClicked(code);
            return;
        }
    }
    if (button == ui.m_typeBtn) {
        // View 0 becomes 1 and any other value becomes 0. The switch is made before the signal, so
        // a receiver that asks ViewType() gets the new view.
        m_viewType = m_viewType == 0 ? 1 : 0;
        ChangeViewType(m_viewType);
        emit wndBtnClicked(BTN_SWITCH_BAR);
    } else if (button == ui.m_btnFreezePlay) {
        // Code and label are both taken from the flag before it flips, so they stay a matching
        // pair, and successive presses alternate between the two.
        const Btn_type_EX code = m_freezeOn ? BTN_FREEZE_PLAY : BTN_FREEZE_STOP;
        ui.m_btnFreezePlay->setText(m_freezeOn ? tessela::GetString("PlayBack.FreezePlay")
                                                : tessela::GetString("PlayBack.FreezeStop"));
        m_freezeOn = !m_freezeOn;
        emit wndBtnClicked(code);
    } else if (button == ui.btnPVplayer) {
        emit wndfullScreen();
    }
}

void CPlaybackToolBar::StepValueChanged(int)
{
    m_ui->m_audioSlider->setToolTip(QString::number(m_ui->m_audioSlider->value()));
}

void CPlaybackToolBar::slot_sliderPresed()
{
    m_progressHeld = true;
}

void CPlaybackToolBar::slot_onBtnRelease()
{
    // The hold is released before the signal goes out, so a receiver that answers at once with
    // SetProgressValue is not ignored.
    const int value = m_ui->m_fileTypeWidget->value();
    m_progressHeld = false;
    emit playposeChanged(value);
}

// The slider clamps the value to its range and, if it changes, emits voiceChanged just as a drag
// would.
void CPlaybackToolBar::SetVoiceValue(int value)
{
    m_ui->m_audioSlider->setValue(value);
}

void CPlaybackToolBar::SetProgressValue(int value)
{
    // An update that arrives during a drag is dropped, not kept for later, so the thumb stays
    // under the user's hand.
    if (!m_progressHeld)
        m_ui->m_fileTypeWidget->setValue(value);
}

// Reflects outside state on the checkable buttons. setChecked does not emit clicked, so no button
// code goes back out. Button types or states not handled here are ignored.
void CPlaybackToolBar::SetWndBtnState(int btnType, int state)
{
    CPlaybackToolBarUi& ui = *m_ui;
    if (btnType == BTN_LOCAL_RECORD) {
        // For recording, -1 disables the button and leaves its check mark alone. Within this class
        // it is enabled again by SetToolBtnEnable(true, ...).
        if (state == -1)
            ui.m_saveBtn->SetPicEnabled(false);
        else
            ui.m_saveBtn->setChecked(state != 0);
    } else if (btnType == BTN_AUDIO) {
        if (state == 0 || state == 1)
            ui.m_audioBtn->setChecked(state == 1);
    } else if (btnType == BTN_PLAY_PAUSE) {
        if (state == 0 || state == 1)
            ui.m_playBtn->setChecked(state == 1);
    }
}

// Switches playback controls and audio separately. Turning the controls off also clears what they
// showed; turning them on restores nothing, so progress, time and colours must be set again. Open,
// download, window-count and full-screen buttons are not touched.
void CPlaybackToolBar::SetToolBtnEnable(bool buttons, bool audio)
{
    CPlaybackToolBarUi& ui = *m_ui;
    if (!buttons) {
        ui.m_saveBtn->setChecked(false);
        ui.m_playBtn->setChecked(false);
        // Goes straight to the slider and so resets it even while m_progressHeld is set.
        ui.m_fileTypeWidget->setValue(0);
        // A named variable is needed because SetTimerSliderPose takes non-const references, which
        // a literal 0 cannot bind to.
        short zero = 0;
        SetTimerSliderPose(zero, zero, zero);
        // The grey table may die at the end of this block, since the time view copies all 86400
        // entries.
        const std::vector<unsigned int> grey(CPlaybackSliderWidget::kDaySeconds, CPlaybackSliderWidget::kNoRecordColour);
        SetTimerPeriod(grey.data());
    }
    if (!audio)
        ui.m_audioBtn->setChecked(false);
    for (CVideoPicButton* b : {ui.m_playBtn, ui.m_stopBtn, ui.m_quickBtn, ui.m_slowBtn, ui.m_saveBtn, ui.m_clipBtn})
        b->SetPicEnabled(buttons);
    ui.m_audioBtn->setEnabled(audio);
    ui.m_audioSlider->setEnabled(audio);
    ui.m_fileTypeWidget->setEnabled(buttons);
    ui.m_screenshotBtn->setEnabled(buttons);
}

// Exactly one of the two views is made visible: any type other than PLAYBACK_VIEW_TIME selects the
// file slider. No signal is sent.
void CPlaybackToolBar::ChangeViewType(int type)
{
    m_viewType = type;
    m_ui->m_fileTypeWidget->setVisible(type != PLAYBACK_VIEW_TIME);
    m_ui->m_timerTypeWidget->setVisible(type == PLAYBACK_VIEW_TIME);
}

void CPlaybackToolBar::GetSelectedTime(short& h, short& m, short& s, short& eh, short& em, short& es) const
{
    m_ui->m_timerTypeWidget->GetSelectedTime(h, m, s, eh, em, es);
}

void CPlaybackToolBar::SetTimerSliderPose(short& h, short& m, short& s)
{
    m_ui->m_timerTypeWidget->SetTimerSliderPose(h, m, s);
}

void CPlaybackToolBar::SetTimerPeriod(const unsigned int* colours)
{
    m_ui->m_timerTypeWidget->SetTimerPeriod(colours);
}

QString CPlaybackToolBar::HoverText(QObject* button) const
{
    const CPlaybackToolBarUi& ui = *m_ui;
    // The speed text is available when the bar's direct parent is a CTessela; with another parent
    // or none, the fast and slow tips appear without it.
    const CTessela* grid = qobject_cast<const CTessela*>(parent());
    const QString speed = grid ? grid->GetSpeedInfo() : QString();
    if (button == ui.m_quickBtn)
        return tessela::GetString("Tessela.Quick") + speed;
    if (button == ui.m_slowBtn)
        return tessela::GetString("Tessela.Slow") + speed;
    // The tip names what a press will do: a checked play button offers Pause.
    if (button == ui.m_playBtn)
        return ui.m_playBtn->isChecked() ? tessela::GetString("Tessela.Pause") : tessela::GetString("Tessela.Play");
    if (button == ui.m_stopBtn)
        return tessela::GetString("Tessela.Stop");
    if (button == ui.m_openBtn)
        return tessela::GetString("Tessela.Open");
    if (button == ui.m_screenshotBtn)
        return tessela::GetString("Tessela.Snap");
    if (button == ui.m_saveBtn)
        return tessela::GetString("Tessela.Record");
    if (button == ui.m_clipBtn)
        return tessela::GetString("Tessela.Time Clip");
    if (button == ui.m_typeBtn)
        return tessela::GetString("Tessela.Switch Bar");
    return QString();
}

// Shows the tip on entry and hides it on leaving. The text is fixed on entry, so a play button
// clicked under a resting cursor gets its new wording at the next entry. The base result is
// returned, so the button still receives the event.
bool CPlaybackToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QString text = HoverText(watched);
        if (!text.isEmpty())
            QToolTip::showText(QCursor::pos(), text);
    } else if (event->type() == QEvent::Leave && !HoverText(watched).isEmpty()) {
        QToolTip::hideText();
    }
    return QFrame::eventFilter(watched, event);
}

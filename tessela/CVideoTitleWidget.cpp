/*
 * Builds a title bar of a label and seven buttons and turns clicks into Btn_type_EX codes. The
 * buttons share slot_wndBtnClick, which finds the sender's code through Button and calls the
 * parent directly; if the parent is not a CTessela, nothing happens. The full title lives in
 * m_titleText, and the label shows as much of it as fits, worked out again whenever the label is
 * resized. SetAlarmMode and SetPlaybackMode hide buttons for special uses and have no counterpart
 * here that brings them back.
 */
#include "CVideoTitleWidget.h"

#include "Tessela.h"
#include "TesselaLanguage.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kBarHeight = 20;
constexpr int kButtonWidth = 16;

}  // namespace

CVideoTitleWidget::CVideoTitleWidget(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* inner = new QWidget(this);
    inner->setObjectName("TitleWidget");
    outer->addWidget(inner);
    setMinimumHeight(kBarHeight);
    setMaximumHeight(kBarHeight);

    m_layout = new QHBoxLayout(inner);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(inner);
    m_titleLabel->setStyleSheet("QLabel{color:#eeeeee;border:none;background:transparent;}");
    // The title gives way to the buttons in small cells and is shortened with an ellipsis there.
    m_titleLabel->setMinimumWidth(1);
    // The filter sees the label's own resizes, which also come when buttons are shown or hidden
    // while the bar keeps its width.
    m_titleLabel->installEventFilter(this);
    // The label takes the free width itself: sized by its own shortened text it would never grow back.
    m_layout->addWidget(m_titleLabel, 1);

    // One row per button, from left to right. The first field is the address of the member
    // pointer, so the loop below can create the button and store it there.
    struct Spec {
        QPushButton** button;
        const char* name;
        bool checkable;
        const char* tip;
    };
    const Spec specs[] = {
        {&m_btnRemoteControl, "btnRemoteControl", false, LANGKEY("Tessela.Close btnRemote Control")},
        {&m_btnLocalRecord, "btnLocalRecord", true, LANGKEY("Tessela.Local Record")},
        {&m_btnSnapshot, "btnsnapshot", false, LANGKEY("Tessela.Snapshot")},
        {&m_btnAudio, "btnAudio", true, LANGKEY("Tessela.Audio")},
        {&m_btnInstant, "btninstant", true, LANGKEY("LiveView.Instant playback")},
        {&m_btnZoomIn, "btnZoomIn", true, LANGKEY("Tessela.Zoom")},
        {&m_btnClose, "btnclose", false, LANGKEY("Tessela.Close Video")},
    };
    for (const Spec& spec : specs) {
        QPushButton* button = new QPushButton(inner);
        button->setObjectName(spec.name);
        button->setMinimumWidth(kButtonWidth);
        button->setMaximumWidth(kButtonWidth);
        button->setCheckable(spec.checkable);
        // The text is looked up once, here, so a later change of language does not reach these
        // tooltips.
        button->setToolTip(tessela::GetString(spec.tip));
        m_layout->addWidget(button);
        *spec.button = button;
    }
    // Stays hidden until ShowRemoteControl(true).
    m_btnRemoteControl->hide();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    for (const Spec& spec : specs)
        connect(*spec.button, SIGNAL(clicked()), this, SLOT(slot_wndBtnClick()));
}

QPushButton* CVideoTitleWidget::Button(Btn_type_EX code) const
{
    switch (code) {
    case BTN_REMOTE_CONTROL: return m_btnRemoteControl;
    case BTN_LOCAL_RECORD: return m_btnLocalRecord;
    case BTN_SNAPSHOT: return m_btnSnapshot;
    case BTN_AUDIO: return m_btnAudio;
    case BTN_INSTANT_PLAYBACK: return m_btnInstant;
    case BTN_DIGITAL_ZOOM: return m_btnZoomIn;
    case BTN_CLOSE_VIDEO: return m_btnClose;
    // Codes without a button give null, so a caller must check the code or the result.
    default: return nullptr;
    }
}

void CVideoTitleWidget::slot_wndBtnClick()
{
    QObject* button = sender();
    // Sent on when the sender is none of the buttons, for example when the slot is called directly
    // and sender() is null.
    Btn_type_EX code = BTN_STOP;
    for (Btn_type_EX candidate : {BTN_REMOTE_CONTROL, BTN_LOCAL_RECORD, BTN_SNAPSHOT, BTN_AUDIO,
                                  BTN_INSTANT_PLAYBACK, BTN_DIGITAL_ZOOM, BTN_CLOSE_VIDEO}) {
        if (button && button == Button(candidate))
            code = candidate;
    }
    if (CTessela* grid = qobject_cast<CTessela*>(parent()))
        grid->slot_wndBtnClick(code);
}

void CVideoTitleWidget::slot_onStopClick()
{
    if (CTessela* grid = qobject_cast<CTessela*>(parent()))
        grid->slot_wndBtnClick(BTN_TITLE_STOP);
}

void CVideoTitleWidget::SetTitleText(const QString& text)
{
    m_titleText = text;
    ShowTitle();
}

QString CVideoTitleWidget::TitleText() const
{
    return m_titleText;
}

void CVideoTitleWidget::ShowTitle()
{
    const QFontMetrics metrics(m_titleLabel->font());
    // Shortened from m_titleText and not from the label's text, so a wider label shows more of the
    // title again.
    m_titleLabel->setText(metrics.elidedText(m_titleText, Qt::ElideRight, qMax(0, m_titleLabel->width())));
    // The tooltip holds the full title just when the label had to cut it.
    m_titleLabel->setToolTip(m_titleLabel->text() == m_titleText ? QString() : m_titleText);
}

bool CVideoTitleWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The label already has its new width when this event arrives. The event is passed on, so the
    // label still handles it itself.
    if (watched == m_titleLabel && event->type() == QEvent::Resize)
        ShowTitle();
    return QWidget::eventFilter(watched, event);
}

void CVideoTitleWidget::SetChecked(Btn_type_EX code, bool on)
{
    // These are the checkable buttons; other codes are ignored, which also keeps a null from
    // Button out. setChecked does not emit clicked(), so setting a state from outside sends no
    // command to the parent.
    if (code == BTN_LOCAL_RECORD || code == BTN_AUDIO || code == BTN_INSTANT_PLAYBACK || code == BTN_DIGITAL_ZOOM)
        Button(code)->setChecked(on);
}

void CVideoTitleWidget::ShowRemoteControl(bool on)
{
    m_btnRemoteControl->setVisible(on);
}

void CVideoTitleWidget::SetAlarmMode()
{
    for (QPushButton* button : {m_btnRemoteControl, m_btnLocalRecord, m_btnSnapshot, m_btnAudio, m_btnInstant,
                                m_btnZoomIn})
        button->hide();
    // This adds to the connection made in the constructor: a click on close now sends
    // BTN_CLOSE_VIDEO first and BTN_TITLE_STOP after it. Call this once per widget, as a second
    // call would connect the slot again.
    connect(m_btnClose, SIGNAL(clicked()), this, SLOT(slot_onStopClick()));
}

void CVideoTitleWidget::SetPlaybackMode()
{
    // Snapshot, zoom and close stay, and the remote control button keeps whatever visibility it
    // had.
    m_btnLocalRecord->hide();
    m_btnAudio->hide();
    m_btnInstant->hide();
}

void CVideoTitleWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Qt sends no leave event when the cursor passes from the bar onto one of its buttons, so the
    // parent is told to hide the bar when the cursor has left it altogether.
    if (CTessela* grid = qobject_cast<CTessela*>(parent()))
        grid->hideTit();
}

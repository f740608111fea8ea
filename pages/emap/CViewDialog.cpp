/*
 * Gives a live video a frameless window that moves and closes through its own mouse handling. The
 * window index ties it to a record in CGlobalContext; slot_Closewindow first has SendCloseWindow
 * send the request and reset that record, then closes the window. The refusal text is kept in the
 * label alone, where ShowRefusal puts it and Refusal reads it.
 */
#include "CViewDialog.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QMouseEvent>

#include <mutex>

#include "CLiveViewHost.h"
#include "EMapText.h"
#include "app/CPlayWndInfo.h"
#include "widgets/CSkinStyleSheet.h"

namespace {
constexpr int kWndKindEMap = 5;
}

CViewDialog::CViewDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CViewDialog"));
    setEnabled(true);
    resize(400, 300);
    setWindowTitle(EMapText(LANGKEY("CViewDialog.CViewDialog")));
    const QString sheet = CSkinStyleSheet::Load(QStringLiteral("/dialogsheet.qss"));
    setObjectName(QStringLiteral("CTitleDialog"));
    // Applied after the renaming, so rules that select by object name see CTitleDialog.
    setStyleSheet(sheet);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("labRefusal"));
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_refusal);
}

void CViewDialog::ShowRefusal(const QString& why)
{
    setWindowTitle(why.isEmpty() ? EMapText(LANGKEY("CViewDialog.CViewDialog")) : why);
    m_refusal->setText(why);
    m_refusal->setVisible(!why.isEmpty());
}

QString CViewDialog::Refusal() const
{
    return m_refusal->text();
}

CViewDialog::~CViewDialog() = default;

void CViewDialog::SendCloseWindow(int wndIndex)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Held from the lookup to the reset, so no other holder of WndLock sees the record half
    // handled.
    std::lock_guard<std::recursive_mutex> lock(context->WndLock);
    CPlayWndInfo* w = context->GetEMapWndInfo(wndIndex);
    if (!w || w->state != 1)
        return;
    Inner_Msg_t msg{};
    msg.msgId = 152;
    msg.msgKind = MsgKind_Request;
    msg.param1 = w->channel;
    // Page and window share one number: page 2, window 3 gives 2003.
    msg.param2 = w->page * 1000 + w->wndIndex;
    // The third word asks the live module to stop a local recording of the channel first; the
    // pop-up records nothing, and a live window's recording of the same channel must go on.
    msg.param3 = 0;
    msg.param4 = kWndKindEMap;
    msg.addr1 = reinterpret_cast<uint64_t>(w->wndWidget);
    msg.devId = w->devId;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SendLogicMsg(msg);
    // Comes last, since the message is filled from the record; it also happens when there is no
    // host to send to.
    w->Reset();
}

void CViewDialog::slot_Closewindow()
{
    SendCloseWindow(m_wndIndex);
    close();
}

void CViewDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_pressWindowPos = pos();
        m_pressPointerPos = event->globalPos();
        return;
    }
    QMenu menu(this);
    QAction* close = menu.addAction(EMapText(LANGKEY("Emap.close")));
    // A menu dismissed without a choice returns null, which matches no action, so the video goes
    // on.
    if (menu.exec(event->globalPos()) == close)
        slot_Closewindow();
}

void CViewDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Measured from the press, not from the last move, so no error adds up: a window at (100, 100)
    // pressed at (120, 110) is at (130, 120) when the pointer reaches (150, 130).
    if (m_dragging)
        move(m_pressWindowPos + (event->globalPos() - m_pressPointerPos));
}

void CViewDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

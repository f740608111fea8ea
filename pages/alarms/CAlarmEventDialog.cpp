/*
 * A one-second timer copies the shared unhandled count into the label and, while it is not zero,
 * swaps between two pictures that paintEvent draws. A left press in the top band stores the window
 * and pointer positions, and moves apply the difference until the button is released. A double
 * click calls the main window's slot by name through CMainWindowLink.
 */
#include "CAlarmEventDialog.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/CGlobalContext.h"
#include "widgets/tab_type.h"
#include "widgets/CMainWindowLink.h"

namespace {

// A drag starts only at heights 0 to 49 within the window.
constexpr int kDragBand = 50;

}  // namespace

CAlarmEventDialog::CAlarmEventDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("CAlarmEventDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 9, 11, 15);
    // The only stretching item, so it takes the spare height and keeps the count at the bottom.
    layout->addSpacerItem(new QSpacerItem(20, 7, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(23);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    // The light skin's picture leaves no room under the count.
    if (CGlobalContext::GetInstance()->Style != 2)
        layout->addSpacerItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    UpdateAlarmNum();

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    // Lets the desktop show through where the picture is transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    LoadPicture();
    // The picture sets the window's size; if it could not be loaded, the layout's size stays.
    if (!m_picture.isNull())
        setFixedSize(m_picture.size());
    move(QApplication::desktop()->width() - 100, 100);
    setStyleSheet(QStringLiteral("QDialog{border:none;}QLabel{border:0px solid ;background-color:transparent;"
                                 "color:#FFFFFF;font-size:14px;font-weight:bold;}"));
    // This is the dialog's only timer, so timerEvent need not compare ids.
    startTimer(1000, Qt::CoarseTimer);
}

QString CAlarmEventDialog::CountText(int unhandled)
{
    // 99 still shows as "99"; 100 becomes "99+".
    return unhandled > 99 ? QStringLiteral("99+") : QString::number(unhandled);
}

void CAlarmEventDialog::UpdateAlarmNum()
{
    m_label->setText(CountText(CGlobalContext::GetInstance()->EventUnhandled));
}

void CAlarmEventDialog::LoadPicture()
{
    const QString name = m_blink ? QStringLiteral("/TabImages/alarm_widget.png") : QStringLiteral("/TabImages/alarm_widget_s.png");
    m_picture.load(CGlobalContext::GetInstance()->ResourcePath + name);
}

void CAlarmEventDialog::Tick()
{
    UpdateAlarmNum();
    // With nothing waiting the state returns to true, so the blinking always rests on the same
    // picture.
    m_blink = CGlobalContext::GetInstance()->EventUnhandled != 0 ? !m_blink : true;
    LoadPicture();
    update();
}

void CAlarmEventDialog::timerEvent(QTimerEvent*)
{
    Tick();
}

void CAlarmEventDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < kDragBand) {
        m_drag = true;
        m_windowAtPress = pos();
        m_mouseAtPress = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

void CAlarmEventDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Start position plus pointer travel: a window at (200,100), pressed at (310,115) and now at
    // (330,120), moves to (220,105). Working from the press keeps rounding or missed moves from
    // adding up.
    if (m_drag)
        move(m_windowAtPress + event->globalPos() - m_mouseAtPress);
    QDialog::mouseMoveEvent(event);
}

void CAlarmEventDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag = false;
    QDialog::mouseReleaseEvent(event);
}

void CAlarmEventDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a registered main window the double click opens nothing.
    if (QObject* window = CMainWindowLink::Get())
        QMetaObject::invokeMethod(window, "slot_TabOpen", Q_ARG(tab_type, TAB_EVENT), Q_ARG(int, 1));
    QDialog::mouseDoubleClickEvent(event);
}

void CAlarmEventDialog::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QDialog::enterEvent(event);
}

void CAlarmEventDialog::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QDialog::leaveEvent(event);
}

void CAlarmEventDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

#include "mainwindow/MyTabWidget.h"

#include <QDebug>
#include <QTimer>
#include <QWindow>

MyTabWidget::MyTabWidget(QWidget* parent) : QTabWidget(parent) {}

bool MyTabWidget::AttachToBrowser(quint64 browserWindow)
{
    // Never the window that happens to be in front: without a named window only an earlier
    // attachment is shown again.
    if (browserWindow == 0 || browserWindow == m_browserWindow) {
        if (m_browserWindow != 0)
            show();
        return true;
    }
    m_browserWindow = browserWindow;
    // The page area of the host window is the window itself: no browser chrome to step over.
    m_offsetX = 0;
    m_offsetY = 0;
    m_browser = QWindow::fromWinId(static_cast<WId>(browserWindow));
    winId();
    windowHandle()->setParent(m_browser);
    setGeometry(0, 0, 10, 10);
    hide();
    return true;
}

void MyTabWidget::ApplyOnce(int ms, const std::function<void()>& action)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, action] {
        action();
        timer->deleteLater();
    });
    timer->start(ms);
}

void MyTabWidget::showBrowser()
{
    qDebug() << "showBrowser" << m_savedGeometry << geometry();
    show();
    if (m_savedGeometry.width() == 0 || m_savedGeometry.height() == 0)
        return;
    // A one-pixel change makes the embedded window lay itself out again.
    setGeometry(m_savedGeometry.translated(1, 0));
    ApplyOnce(500, [this] {
        activateWindow();
        setGeometry(m_savedGeometry);
        qDebug() << "showBrowser" << m_savedGeometry << geometry();
    });
}

void MyTabWidget::moveBrowser(const QRect& rect)
{
    m_savedGeometry = rect.translated(m_offsetX, m_offsetY);
    setGeometry(m_savedGeometry);
    qDebug() << "moveBrowser" << rect << geometry();
    ApplyOnce(500, [this] { activateWindow(); });
}

#include "CHostWindow.h"

#include "platform/Platform.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>

#include "XChildWindows.h"
#include "XDropSite.h"

#include <cstdio>

namespace {
// The client ignores placement and devices until its main window exists, which is after the operator has
// gone through the first-run wizard or the login, however long that takes. So the hand-over is repeated
// until the client reports a login state, or, with no devices to hand over, until its window is in the page.
constexpr int kCloseWaitMs = 3000;
}  // namespace

CHostWindow::CHostWindow(const HostOptions& options, QWidget* parent) : QMainWindow(parent), m_options(options), m_client(this)
{
    setWindowTitle(QStringLiteral("Rurivi host"));
    resize(1280, 800);

    m_page = new QWidget(this);
    m_page->setAttribute(Qt::WA_NativeWindow);
    m_page->setAutoFillBackground(true);
    m_page->setPalette(QPalette(QColor(0x19, 0x1c, 0x20)));
    m_pageText = new QLabel(QStringLiteral("Starting the client…"), m_page);
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setStyleSheet(QStringLiteral("color: #d0d4da; font-size: 14px;"));
    auto* layout = new QVBoxLayout(m_page);
    layout->addWidget(m_pageText);
    m_page->installEventFilter(this);
    setCentralWidget(m_page);

    m_log = new QListWidget(this);
    m_log->setWordWrap(true);
    m_log->setMinimumWidth(320);
    auto* dock = new QDockWidget(QStringLiteral("Client reports"), this);
    dock->setWidget(m_log);
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    BuildToolBar();

    connect(&m_channel, &CHostChannel::sig_Connected, this, &CHostWindow::slot_Connected);
    connect(&m_channel, &CHostChannel::sig_Disconnected, this, [this] { Log(QStringLiteral("channel closed")); });
    connect(&m_channel, &CHostChannel::sig_Refused, this,
            [this](const QString& why) { Log(QStringLiteral("refused: ") + why); });
    connect(&m_channel, &CHostChannel::sig_HeartbeatAnswered, this,
            [this] { statusBar()->showMessage(QStringLiteral("Client alive at %1").arg(QTime::currentTime().toString())); });
    connect(&m_channel, &CHostChannel::sig_LoginState, this, &CHostWindow::slot_LoginState);
    connect(&m_channel, &CHostChannel::sig_Unknown, this,
            [this](const QByteArray& text) { Log(QStringLiteral("unknown report: ") + QString::fromUtf8(text.left(200))); });
    m_handOver.setInterval(m_options.handOverMs);
    connect(&m_handOver, &QTimer::timeout, this, &CHostWindow::slot_HandOver);
    connect(&m_client, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &CHostWindow::slot_ClientFinished);
    connect(&m_client, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Log(QStringLiteral("cannot start %1: %2").arg(m_options.client, m_client.errorString()));
    });
}

CHostWindow::~CHostWindow()
{
    StopClient();
}

void CHostWindow::BuildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Host"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("Start client"), this, &CHostWindow::StartClient);
    bar->addAction(QStringLiteral("Attach"), this, &CHostWindow::PlaceClient);
    bar->addAction(QStringLiteral("Show"), &m_channel, &CHostChannel::SendShow);
    bar->addAction(QStringLiteral("Hide"), &m_channel, &CHostChannel::SendHide);
    bar->addSeparator();
    m_tab = new QSpinBox(bar);
    m_tab->setRange(0, 99);
    m_tab->setPrefix(QStringLiteral("Tab "));
    bar->addWidget(m_tab);
    bar->addAction(QStringLiteral("Switch tab"), this, [this] { m_channel.SendSwitchTab(m_tab->value()); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Hand over devices"), this,
                   [this] { m_channel.SendAddDevices(m_options.devices); });
    bar->addAction(QStringLiteral("Clear devices"), &m_channel, &CHostChannel::SendClearDevices);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Close client"), &m_channel, &CHostChannel::SendClose);
}

void CHostWindow::StartClient()
{
    if (m_client.state() != QProcess::NotRunning)
        return;
    ForgoDrops();
    QStringList arguments{m_options.name};
    if (!m_options.language.isEmpty())
        arguments << m_options.language;
    // Settled before the client starts: a fresh socket folder (the usual one taken by another user)
    // goes to the client in the environment, so it listens where this host looks.
    platform::PrivateSocketFolder();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started with two arguments the client attaches at once: it is told which window to attach into.
    environment.insert(QStringLiteral("RURIVI_BROWSER_WINDOW"), QString::number(m_page->winId()));
    m_client.setProcessEnvironment(environment);
    m_client.setProcessChannelMode(QProcess::ForwardedChannels);
    m_clientReported = false;
    m_pageText->setText(QStringLiteral("Starting the client…"));
    Log(QStringLiteral("starting %1 %2").arg(QFileInfo(m_options.client).fileName(), arguments.join(' ')));
    m_client.start(m_options.client, arguments);
    m_channel.Open(m_options.name);
}

void CHostWindow::slot_Connected()
{
    // Also a new instance that took over the name (the client's Switch User): it is hosted afresh.
    m_clientReported = false;
    Log(QStringLiteral("connected to %1webcontrol (process %2)").arg(m_options.name).arg(m_channel.ClientPid()));
    m_pageText->setText(QStringLiteral("The client is running: once its first-run wizard or its login is done, it shows here."));
    slot_HandOver();
    m_handOver.start();
}

void CHostWindow::slot_HandOver()
{
    if (m_clientReported || (m_options.devices.isEmpty() && PageHoldsClient())) {
        m_handOver.stop();
        return;
    }
    PlaceClient();
    if (!m_options.devices.isEmpty())
        m_channel.SendAddDevices(m_options.devices);
}

void CHostWindow::ForgoDrops()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        ForgoDropSites(m_page->winId(), winId());
}

bool CHostWindow::PageHoldsClient() const
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && HasChildWindows(m_page->winId());
}

void CHostWindow::PlaceClient()
{
    ForgoDrops();
    m_channel.SendCreate(m_page->winId());
    m_channel.SendResize(QRect(QPoint(0, 0), m_page->size()));
    m_channel.SendShow();
}

void CHostWindow::slot_LoginState(int state)
{
    m_clientReported = true;
    Log(QStringLiteral("device login state %1").arg(state));
}

void CHostWindow::slot_ClientFinished(int code, QProcess::ExitStatus status)
{
    m_handOver.stop();
    // Code 0 is also the end of a client that started its own successor (Switch User, a restart) under
    // the same channel name: the channel goes on looking for it.
    const bool successorMayCome = status == QProcess::NormalExit && code == 0;
    if (!successorMayCome)
        m_channel.Close();
    const QString how = status == QProcess::CrashExit ? QStringLiteral("crashed")
                                                      : QStringLiteral("ended with code %1").arg(code);
    Log(QStringLiteral("the client ") + how);
    m_pageText->setText(QStringLiteral("The client ") + how + QStringLiteral(". \"Start client\" starts it again."));
}

bool CHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        m_channel.SendResize(QRect(QPoint(0, 0), m_page->size()));
    return QMainWindow::eventFilter(watched, event);
}

void CHostWindow::closeEvent(QCloseEvent* event)
{
    StopClient();
    event->accept();
}

void CHostWindow::StopClient()
{
    if (m_client.state() == QProcess::NotRunning) {
        // A successor the client started is no child of the host: it is told to close (and its
        // watchdog ends it should it not listen).
        if (m_channel.IsConnected())
            m_channel.SendClose();
        m_channel.Close();
        return;
    }
    m_channel.SendClose();
    m_channel.Close();
    if (!m_client.waitForFinished(kCloseWaitMs)) {
        m_client.terminate();
        if (!m_client.waitForFinished(kCloseWaitMs))
            m_client.kill();
        m_client.waitForFinished(kCloseWaitMs);
    }
}

void CHostWindow::Log(const QString& text)
{
    // Also in the output, where the run log keeps it beside the client's.
    std::fprintf(stderr, "rurivi-host: %s\n", text.toLocal8Bit().constData());
    m_log->addItem(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + text);
    m_log->scrollToBottom();
}

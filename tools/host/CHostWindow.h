#pragma once
// The window in the role of the browser window: it starts the client with a channel name, keeps it
// alive, embeds its main window into the page area, hands devices over and shows the login states the
// client reports. Closing it closes the client.

#include <QJsonArray>
#include <QMainWindow>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include "CHostChannel.h"

class QLabel;
class QListWidget;
class QSpinBox;

struct HostOptions {
    QString client;     // path of the client program
    QString name;       // channel name, the client's first argument
    QString language;   // optional second argument
    QJsonArray devices; // handed over once the client is up
    int handOverMs = 2000;  // how often placement and devices are sent until the client takes them
};

class CHostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CHostWindow(const HostOptions& options, QWidget* parent = nullptr);
    ~CHostWindow() override;

    void StartClient();
    QWidget* Page() const { return m_page; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slot_Connected();
    void slot_LoginState(int state);
    void slot_HandOver();
    void slot_ClientFinished(int code, QProcess::ExitStatus status);

private:
    void BuildToolBar();
    void Log(const QString& text);
    void PlaceClient();
    void ForgoDrops();
    bool PageHoldsClient() const;
    void StopClient();

    HostOptions m_options;
    CHostChannel m_channel;
    QProcess m_client;
    QWidget* m_page = nullptr;
    QLabel* m_pageText = nullptr;
    QListWidget* m_log = nullptr;
    QSpinBox* m_tab = nullptr;
    QTimer m_handOver;          // repeats the hand-over until the client shows it has its main window
    bool m_clientReported = false;
};

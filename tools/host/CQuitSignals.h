#pragma once
// SIGINT, SIGTERM and SIGHUP turned into a signal of the event loop, so that the host closes its window
// in order (and with it the client it started) instead of dying and leaving the client behind.

#include <QObject>

class QSocketNotifier;

class CQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit CQuitSignals(QObject* parent = nullptr);
    ~CQuitSignals() override;

signals:
    void sig_Quit(int signalNumber);

private:
    void slot_Readable();

    QSocketNotifier* m_notifier = nullptr;
};

#pragma once
// The backup program's process: the program gets TERM when the client that started it ends by any
// road (a crash or a kill included), so a recording never outlives the client.

#include <QProcess>

class CBackupProcess : public QProcess {
public:
    explicit CBackupProcess(QObject* parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    qint64 m_parent;
};

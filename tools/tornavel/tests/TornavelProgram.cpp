/*
 * Runs the real program as a child process and talks to it over TCP as a client would. The
 * constructor lays out the tree; a test then writes its configuration, calls Start, and uses Send
 * until WaitForEnd. Waits are bounded, so a hanging program makes a call fail instead of blocking
 * the test.
 */
#include "TornavelProgram.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include "support/CDevSimProcess.h"

namespace {

// Generous: the machine may be loaded.
constexpr int kWaitMs = 30000;

}  // namespace

TornavelProgram::TornavelProgram() : m_port(CDevSimProcess::FreePort())
{
    const QString stage = QString::fromStdString(CDevSimProcess::StageDir());
    m_tree.MakeFolder("bin");
    m_tree.MakeFolder("Organization");
    QFile::copy(stage + "/bin/rurivi-tornavel", ProgramPath());
    QFile::link(stage + "/bin/SDK", m_tree.Path("bin/SDK"));
}

TornavelProgram::~TornavelProgram()
{
    // A test that stops early must not leave the program running in a folder about to be removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
}

void TornavelProgram::WriteConfig(const QByteArray& extraBasic) const
{
    // The extra lines go before [Storage], so they still belong to [Basic].
    WriteOrgFile("Config.ini", "[Basic]\nBackupPort=" + QByteArray::number(m_port) + "\n" + extraBasic +
                                   "[Storage]\nBackupRecordPath=" + RecordFolder().toUtf8() + "\n");
}

bool TornavelProgram::Start(const QString& mode)
{
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(ProgramPath(), {QStringLiteral("admin"), mode});
    if (!m_process.waitForStarted(kWaitMs))
        return false;
    // Ready once it answers on its port.
    for (int i = 0; i < 300 && m_process.state() == QProcess::Running; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(1000))
            return true;
        // Serves as the pause between probes, and returns early if the program ends, which also
        // ends the loop.
        m_process.waitForFinished(100);
    }
    return false;
}

QByteArray TornavelProgram::Send(const QByteArray& command) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(kWaitMs))
        return QByteArray();
    socket.write(command + '\n');
    socket.waitForBytesWritten(kWaitMs);
    // An answer may arrive in pieces, so reading waits for the line feed.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kWaitMs))
            return QByteArray();
    QByteArray line = socket.readLine();
    line.chop(1);
    return line;
}

bool TornavelProgram::WaitForEnd(int* exitCode)
{
    if (!m_process.waitForFinished(kWaitMs))
        return false;
    *exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    return true;
}

QStringList TornavelProgram::RecordFiles() const
{
    QStringList files;
    for (const QString& name : QDir(RecordFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name))
        files << QDir(RecordFolder()).filePath(name);
    return files;
}

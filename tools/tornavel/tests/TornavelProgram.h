#pragma once
// rurivi-tornavel run from a tree of its own: a copy of the staged program in bin/ with the staged
// SDK folder beside it, and an Organization folder that the test fills; commands go over the line
// protocol on a free port.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "testsupport/TempQtFolder.h"

class TornavelProgram {
public:
    TornavelProgram();
    ~TornavelProgram();

    // The organisation folder's files, relative to it.
    void WriteOrgFile(const QString& name, const QByteArray& content) const { m_tree.Write("Organization/" + name, content); }
    QString OrgFolder() const { return m_tree.Path("Organization"); }
    QString RecordFolder() const { return m_tree.Path("records"); }
    QString ProgramPath() const { return m_tree.Path("bin/rurivi-tornavel"); }
    quint16 Port() const { return m_port; }
    // Config.ini with the port and the record folder (and `extra` lines of the [Basic] group).
    void WriteConfig(const QByteArray& extraBasic = QByteArray()) const;

    bool Start(const QString& mode);
    // One command on a new connection; its answer line without the line feed, empty without one.
    QByteArray Send(const QByteArray& command) const;
    bool WaitForEnd(int* exitCode);
    QProcess& Process() { return m_process; }
    QStringList RecordFiles() const;

private:
    TempQtFolder m_tree;
    quint16 m_port;
    QProcess m_process;
};

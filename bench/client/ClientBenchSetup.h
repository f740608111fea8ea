#pragma once
// What every bench of the whole client does first: its table alone on standard output (the client's
// and the decoders' own messages go nowhere), the application, the staged programs and English texts,
// and the client with its main window, started against the simulator.

#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>

#include "ClientLiveRun.h"

class ClientBench {
public:
    ClientBench(int& argc, char** argv);
    ~ClientBench();
    ClientBench(const ClientBench&) = delete;
    ClientBench& operator=(const ClientBench&) = delete;

    // Starts the simulator with `devicesXml` and the client with it; false, said on the table, when
    // the table cannot be written or either fails.
    bool Start(const std::string& devicesXml);
    FILE* Out() const { return m_out; }
    ClientLiveRun& Run() { return *m_run; }

private:
    FILE* m_out;
    QApplication m_app;
    std::unique_ptr<ClientLiveRun> m_run;
};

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
    // A recorder of `channels` channels of rurivi-devsim, each sending the same camera-like clip
    // (1080p25, H.264 High, 3.5 Mbit/s, a key frame every 2 s) on its main and its sub stream; `more`
    // holds further attributes of the device element. One clip, so the simulator encodes it once (the
    // client decodes each stream on its own all the same) and a bench's bare decoders decode its very bytes.
    static std::string CameraRecorderXml(int channels, const char* more = "");

    // `style`: 1 the dark skin, 2 the white one.
    explicit ClientBench(int& argc, char** argv, int style = 1);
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

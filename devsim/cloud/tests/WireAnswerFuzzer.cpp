// libFuzzer target: arbitrary bytes arrive as a service's answer stream; the line reader, the field
// splitter and the answer parsers must never crash, overrun or loop, and a split line joins back.
#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "client/CCloudClient.h"
#include "wire/CLineConnection.h"
#include "wire/CWireLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fds[2];
    if (size > 128 * 1024 || socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    int buffer = 512 * 1024;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (send(fds[1], data, size, 0) != static_cast<ssize_t>(size)) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    shutdown(fds[1], SHUT_WR);
    CLineConnection connection(fds[0]);
    std::vector<std::string> fields;
    for (int lines = 0; lines < 100000; ++lines) {
        const CLineConnection::ReadResult result = connection.ReadFields(&fields, 1000);
        if (result == CLineConnection::ReadResult::Closed || result == CLineConnection::ReadResult::Timeout)
            break;
        if (result != CLineConnection::ReadResult::Line)
            continue;
        std::vector<std::string> again;
        if (!CWireLine::Split(CWireLine::Join(fields), &again) || again != fields)
            std::abort();
        int total = 0;
        std::vector<CloudListEntry> entries;
        CCloudClient::ParseListAnswer(fields, &total, &entries);
        std::string ip, authIp;
        uint16_t port = 0, authPort = 0;
        CCloudClient::ParseBestAnswer(fields, &ip, &port, &authIp, &authPort);
    }
    close(fds[1]);
    return 0;
}

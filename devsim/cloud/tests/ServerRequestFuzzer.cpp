// libFuzzer target: arbitrary bytes arrive as requests at the P2P port server, the device-state
// server and the cloud service (the bytes go to each); none may crash, overrun or hang.
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CSimCloudServer.h"
#include "server/CSimDeviceStateServer.h"
#include "server/CSimP2PPortServer.h"

namespace {
struct Servers {
    CSimP2PPortServer ports;
    CSimDeviceStateServer states;
    CSimCloudServer cloud;

    Servers()
    {
        const std::vector<SimCloudIdentity> ids = {{"P2P-1", "127.0.0.1", 9, "admin", "pw", true},
                                                   {"P2P-2", "127.0.0.1", 9, "admin", "pw", false}};
        SimCloudAccount account{"u", "p", {{"P2P-1", "Cam", false}, {"P2P-2", "Cam 2", true}}, {{"G", {}, {}}}};
        ports.SetIdentities(ids);
        states.SetIdentities(ids);
        cloud.SetIdentities(ids);
        cloud.SetAccounts({account, {"u2", "p2", {}, {}}});
        states.Start("127.0.0.1", 0);
        ports.SetDeviceStateServer("127.0.0.1", states.Port());
        ports.Start("127.0.0.1", 0);
        cloud.Start("127.0.0.1", 0);
    }
};

// Sends the bytes, ends the request side and reads every answer until the server closes.
void Feed(uint16_t port, const uint8_t* data, size_t size)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        send(fd, data, size, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char answer[65536];
        while (recv(fd, answer, sizeof answer, 0) > 0) {
        }
    }
    close(fd);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Servers* servers = new Servers;   // lives for the whole run
    Feed(servers->ports.Port(), data, size);
    Feed(servers->states.Port(), data, size);
    Feed(servers->cloud.Port(), data, size);
    return 0;
}

#include "platform/Platform.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace platform {

namespace {

// The system's text for an IPv4 address and port of a socket table: the address as the 32-bit
// number in network order printed as the machine stores it, the port in hex.
std::string TableAddress(uint32_t address, uint16_t port)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X:%04X", unsigned(htonl(address)), unsigned(port));
    return text;
}

}  // namespace

bool LoopbackTcpPeerUser(uint32_t peerAddress, uint16_t peerPort, uint32_t ownAddress, uint16_t ownPort,
                         uint32_t* uid)
{
    // The peer's own socket is the row whose local end is the peer and whose far end is us.
    const std::string local = TableAddress(peerAddress, peerPort);
    const std::string remote = TableAddress(ownAddress, ownPort);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);   // the column names
    while (std::getline(table, line)) {
        char slot[16], localText[32], remoteText[32], state[8], queues[40], timer[40], retransmits[16];
        unsigned long owner = 0;
        if (std::sscanf(line.c_str(), "%15s %31s %31s %7s %39s %39s %15s %lu", slot, localText, remoteText, state,
                        queues, timer, retransmits, &owner) != 8)
            continue;
        if (local == localText && remote == remoteText) {
            *uid = uint32_t(owner);
            return true;
        }
    }
    return false;
}

int ListenLoopbackTcp(uint16_t port, int backlog)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // As any listener here does: a port whose last connections still wait out their end can be had.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform

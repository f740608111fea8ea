#include "platform/Platform.h"

#include <arpa/inet.h>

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

}  // namespace platform

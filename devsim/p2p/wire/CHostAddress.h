#pragma once
// Service addresses as the clients are given them: "host" or "host:port", the host a dotted IPv4
// address or a name. A port in the text wins over the caller's default (the callers pass a fixed
// service port, while the simulator's servers run on ephemeral ports).

#include <cstdint>
#include <string>

class CHostAddress {
public:
    // False when the text is empty, the port is not 1..65535 or the name does not resolve (IPv4).
    static bool Resolve(const std::string& text, uint16_t defaultPort, std::string* ip, uint16_t* port);
    // "ip" or "ip:port" when the port differs from `defaultPort`.
    static std::string Format(const std::string& ip, uint16_t port, uint16_t defaultPort);
};

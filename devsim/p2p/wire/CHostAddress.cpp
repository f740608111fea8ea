/*
 * Turns address text into a dotted IPv4 address and a port, and back into text. Resolve splits at
 * the last colon, checks the port before any name lookup, and writes its outputs only once
 * everything has succeeded, so a failed call leaves both as they were.
 */
#include "CHostAddress.h"

#include <arpa/inet.h>
#include <cctype>
#include <netdb.h>
#include <netinet/in.h>

namespace {
// Five digits at most keep std::stoul from overflowing; 70000 passes here and is refused by the
// range check in Resolve.
bool AllDigits(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool ResolveName(const std::string& host, std::string* ip)
{
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        *ip = host;
        return true;
    }
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    if (ok)
        *ip = text;
    return ok;
}
}  // namespace

bool CHostAddress::Resolve(const std::string& text, uint16_t defaultPort, std::string* ip, uint16_t* port)
{
    std::string host = text;
    unsigned long number = defaultPort;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        const std::string suffix = text.substr(colon + 1);
        if (!AllDigits(suffix))
            return false;
        number = std::stoul(suffix);
        host = text.substr(0, colon);
    }
    // Also refuses a default port of 0 when the text names none.
    if (host.empty() || number == 0 || number > 65535)
        return false;
    if (!ResolveName(host, ip))
        return false;
    *port = static_cast<uint16_t>(number);
    return true;
}

std::string CHostAddress::Format(const std::string& ip, uint16_t port, uint16_t defaultPort)
{
    return port == defaultPort ? ip : ip + ":" + std::to_string(port);
}

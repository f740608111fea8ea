/*
 * Turns one LAN search answer into a client search record: the IPv4 address becomes both name and
 * address text, the type code is mapped, and the network settings are copied as one block.
 */
#include "kxsdk/LanSearch.h"

#include <arpa/inet.h>

#include <cstring>

namespace kxsdk {

namespace {

// Network library device type code -> client device type; -1 leaves the field alone.
int32_t ClientDeviceType(uint32_t code)
{
    // Indexed by code: 0 gives 1 and 3 gives 5, while code 6 and everything from 8 up give -1.
    static const int32_t kTypes[] = {1, 4, 2, 5, 7, 8, -1, 9};
    return code < sizeof kTypes / sizeof kTypes[0] ? kTypes[code] : -1;
}

void PutText(char* field, size_t size, const char* text)
{
    // Clearing first and copying at most size - 1 bytes keeps the field terminated even when the
    // text is cut.
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

}  // namespace

void FillSearchResult(const SDK_SEARCH_ANSWER& answer, uint32_t vendorId, SEARCH_DEVICE_INFO* entry)
{
    char address[INET_ADDRSTRLEN] = {};
    in_addr raw{};
    // Taken without a byte swap, so the answer has to carry the address in network byte order.
    raw.s_addr = answer.ipv4;
    inet_ntop(AF_INET, &raw, address, sizeof address);
    PutText(entry->DevName, 32, address);
    PutText(entry->Adress, sizeof entry->Adress, address);
    PutText(entry->UserName, sizeof entry->UserName, "admin");
    std::memset(entry->PassWord, 0, sizeof entry->PassWord);
    entry->Port = int32_t(answer.port);
    std::memcpy(entry->MAC, answer.identification, sizeof answer.identification);
    const int32_t type = ClientDeviceType(answer.deviceTypeCode);
    if (type >= 0)
        entry->DevType = type;
    entry->DevFac = int32_t(vendorId);
    static_assert(sizeof entry->NetConfig == NET_SDK_NET_RECORD_BYTES, "network record");
    // Copies the leading bytes of the answer, so the network record must stay at its start; the
    // assertion above checks only the size.
    std::memcpy(&entry->NetConfig, &answer, NET_SDK_NET_RECORD_BYTES);
}

}  // namespace kxsdk

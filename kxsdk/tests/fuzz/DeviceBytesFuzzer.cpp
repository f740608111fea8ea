// Every converter of the library that takes device or service bytes, fed with arbitrary input: the
// record search page, LAN search answers, event reports, own-cloud entries, digital channels of both
// layouts and the event-linkage block.

#include "kxsdk/CCapabilityCommands.h"
#include "kxsdk/CDigitalChannelCommands.h"
#include "kxsdk/CNetworkConfigCommand.h"
#include "kxsdk/CRecordSearch.h"
#include "kxsdk/CloudDeviceRecord.h"
#include "kxsdk/DeviceEvents.h"
#include "kxsdk/LanSearch.h"
#include "kxsdk/LinkageRoutines.h"
#include "kxsdk/CUserAccountCommands.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The input, repeated to fill a record of the given size.
std::vector<uint8_t> Filled(const uint8_t* data, size_t size, size_t length)
{
    // Empty input gives a record of zeros; the size test in the loop also keeps the remainder
    // below from dividing by zero.
    std::vector<uint8_t> bytes(length, 0);
    for (size_t n = 0; size > 0 && n < length; ++n)
        bytes[n] = data[n % size];
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kxsdk;
    // The first byte steers the choices below and still remains part of the data given to the
    // converters.
    const uint8_t selector = size > 0 ? data[0] : 0;

    RECORD_QUERY_COND query{};
    query.startTime = 1700000000;
    query.endTime = 1700000000 + 86400;
    query.recordType = selector;
    // Gives 0 to 79 rows, so the limit of no rows at all is covered too.
    query.maxRows = selector % 80;
    const std::vector<uint8_t> page = Filled(data, size, NET_SDK_RECORD_PAGE_BYTES);
    // Taken raw from the input, so TakePage also meets counts that are negative or far larger than
    // the page it was given.
    int claimed = 0;
    if (size >= 4)
        std::memcpy(&claimed, data, 4);
    std::vector<RECORD_FILE_INFO> results;
    uint32_t lastEnd = 0;
    CRecordSearch::TakePage(query, reinterpret_cast<const SDK_RECORD_FILE*>(page.data()), claimed,
                            size_t(query.maxRows), &results, &lastEnd);
    // A stored path may have at most 108 characters. strnlen stops at the end of the field, so a
    // missing terminator ends in the trap and not in a read past the record.
    for (const RECORD_FILE_INFO& r : results)
        if (strnlen(r.filePath, sizeof r.filePath) > 108)
            __builtin_trap();

    const std::vector<uint8_t> answer = Filled(data, size, sizeof(SDK_SEARCH_ANSWER));
    SEARCH_DEVICE_INFO entry{};
    FillSearchResult(*reinterpret_cast<const SDK_SEARCH_ANSWER*>(answer.data()), 3, &entry);

    AlarmStateChange change{};
    if (size >= 8) {
        uint32_t code, state;
        std::memcpy(&code, data, 4);
        std::memcpy(&state, data + 4, 4);
        // The index is checked just when the event was recognised; it must then lie below
        // kAlarmStateArrays, or it could not be used to pick an array.
        if (AlarmStateOfEvent(code, state, &change) && change.arrayIndex >= kAlarmStateArrays)
            __builtin_trap();
    }

    const std::vector<uint8_t> cloud = Filled(data, size, kCloudServiceEntryBytes);
    CloudRecordOf(cloud.data());

    std::vector<uint8_t> channel(CDigitalChannelCommands::kChannelBytes, 0);
    const std::vector<uint8_t> device = Filled(data, size, 2952);
    const std::vector<uint8_t> date = Filled(data, size, 32);
    // The lowest bit of the selector switches between the two channel layouts, so odd and even
    // first bytes take different paths.
    CDigitalChannelCommands::FillChannel(channel.data(), device.data(), (selector & 1) != 0, date.data());

    std::vector<uint8_t> client(kClientLinkageBytes, 0);
    const std::vector<uint8_t> sdk = Filled(data, size, kSdkLinkageBytes);
    LinkageFromSdk(client.data(), sdk.data());
    std::vector<uint8_t> back(kSdkLinkageBytes, 0);
    // Uses the block just produced, so the way back runs on what the first conversion really
    // writes.
    LinkageToSdk(back.data(), client.data());

    const std::vector<uint8_t> network = Filled(data, size, 144);
    const std::vector<uint8_t> entries = Filled(data, size, 144);
    std::vector<uint8_t> settings(CNetworkConfigCommand::kClientBytes, 0);
    CNetworkConfigCommand::ToClient(settings.data(), network.data(), entries.data());

    const std::vector<uint8_t> info = Filled(data, size, 408);
    const std::vector<uint8_t> capability = Filled(data, size, 252);
    const std::vector<uint8_t> shortCaps = Filled(data, size, 36);
    uint8_t summary[32];
    CCapabilityCommands::BuildSummary(summary, info.data(), capability.data(), shortCaps.data());

    // The user table is large: only now and then.
    if ((selector & 0x1F) == 7) {
        // Reached for selectors such as 7, 39 and 71, which is 8 of the 256 values. The table is
        // not const because it is converted in place.
        std::vector<uint8_t> table = Filled(data, size, CUserAccountCommands::kTableBytes);
        CUserAccountCommands::TableToClient(table.data());
    }

    // The copy adds the terminator that raw input lacks; the parser sees the text up to the first
    // zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseDottedAddress(text.c_str());
    return 0;
}

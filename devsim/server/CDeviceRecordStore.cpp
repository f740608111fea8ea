/*
 * Keeps a device's records as byte vectors, each made from the defaults on first access. Read and
 * Write take the mutex, look the command up in the command table, and go either to the per-channel
 * helpers or to a single record kept under channel -1. The helpers take no lock themselves and
 * count on the caller holding it. A stored record grows when a longer access needs it and never
 * shrinks.
 */
#include "CDeviceRecordStore.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "CDefaultRecords.h"
#include "wire/CDeviceCommandTable.h"
#include "NetSdkModule.h"

CDeviceRecordStore::CDeviceRecordStore(const DeviceSpec& device) : device_(device) {}

// The reference stays good while other records are added, since std::map does not move its
// entries, but growing the same record may move its bytes.
std::vector<uint8_t>& CDeviceRecordStore::Unit(int command, int channel, size_t size) {
    auto key = std::make_pair(command, channel);
    auto found = records_.find(key);
    if (found == records_.end()) {
        found = records_.emplace(key, CDefaultRecords::Make(device_, command, channel, size)).first;
    } else if (found->second.size() < size) {
        found->second.resize(size, 0);
    }
    return found->second;
}

// Bytes past `size` keep their old values, so a short write changes only the head of a record. The
// size test keeps a null `data` of length 0 away from memcpy.
void CDeviceRecordStore::Overlay(std::vector<uint8_t>* record, const uint8_t* data, size_t size) {
    if (record->size() < size) record->resize(size, 0);
    if (size) std::memcpy(record->data(), data, size);
}

bool CDeviceRecordStore::ChannelRange(const DeviceCommandInfo& info, int channel, size_t size, int* first,
                                      int* count) const {
    if (channel >= 0) {
        if (channel >= kMaxChannels) return false;
        *first = channel;
        *count = 1;
        return true;
    }
    if (channel != -1 && channel != -2) return false;
    *first = channel == -1 ? 0 : 32;
    // With size 0 the device's channel count decides: 16 channels give 0..15 for -1, and just
    // channel 32 for -2, since 16 - 32 is raised to 1. Otherwise the whole units in `size` are
    // counted.
    int units = size == 0 ? std::max(1, device_.TotalChannels() - *first) : static_cast<int>(size / info.unitSize);
    if (units < 1) units = 1;
    *count = std::min(units, kMaxChannels - *first);
    return true;
}

int CDeviceRecordStore::ReadPerChannel(const DeviceCommandInfo& info, int channel, size_t size,
                                       std::vector<uint8_t>* out) {
    int first = 0, count = 0;
    if (!ChannelRange(info, channel, size, &first, &count)) return NET_SDK_ERR_BAD_ARGUMENT;
    out->clear();
    if (count == 1) {
        std::vector<uint8_t>& unit = Unit(info.command, first, std::max(size, info.unitSize));
        size_t length = size ? size : unit.size();
        out->assign(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(length));
    } else {
        // Takes unitSize bytes from each channel even if its stored record has grown, so the
        // records lie at even steps in the output.
        for (int c = first; c < first + count; ++c) {
            std::vector<uint8_t>& unit = Unit(info.command, c, info.unitSize);
            out->insert(out->end(), unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(info.unitSize));
        }
        // A size of two and a half units yields two channels and half a unit of zeros.
        if (size) out->resize(size, 0);
    }
    return static_cast<int>(out->size());
}

int CDeviceRecordStore::WritePerChannel(const DeviceCommandInfo& info, int channel, const uint8_t* data,
                                        size_t size) {
    if (channel >= kMaxChannels || channel < -2) return NET_SDK_ERR_BAD_ARGUMENT;
    if (channel >= 0) {
        Overlay(&Unit(info.command, channel, info.unitSize), data, size);
        return 1;
    }
    int first = channel == -1 ? 0 : 32;
    size_t units = size / info.unitSize;
    // Whole units are dealt out one per channel, so five of them with -2 set channels 32..36.
    // Units that would pass channel 63 are dropped.
    if (units > 1) {
        for (size_t i = 0; i < units && first + static_cast<int>(i) < kMaxChannels; ++i)
            Overlay(&Unit(info.command, first + static_cast<int>(i), info.unitSize), data + i * info.unitSize,
                    info.unitSize);
    } else {
        for (int c = 0; c < kMaxChannels; ++c) Overlay(&Unit(info.command, c, info.unitSize), data, size);
    }
    return 1;
}

int CDeviceRecordStore::Read(int command, int channel, size_t size, std::vector<uint8_t>* out) {
    if (size > kMaxRecord) return NET_SDK_ERR_BAD_ARGUMENT;
    std::lock_guard<std::mutex> lock(mutex_);
    const DeviceCommandInfo* info = CDeviceCommandTable::Find(command);
    if (info && info->perChannel) return ReadPerChannel(*info, channel, size, out);
    size_t known = info ? info->unitSize : 0;
    std::vector<uint8_t>& record = Unit(command, -1, std::max(size, known));
    if (record.empty()) return NET_SDK_ERR_NOT_SUPPORTED;  // unknown command read whole
    // The clock runs from a time it can run from; a record written with other bytes there reads
    // back as it was written, as every other record does.
    int64_t stored = 0;
    if (CDefaultRecords::IsClock(command) && CDefaultRecords::ReadClock(record, &stored))
        CDefaultRecords::PutClock(&record, static_cast<int64_t>(std::time(nullptr)) + clockOffset_);
    size_t length = size ? size : record.size();
    out->assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
    return static_cast<int>(out->size());
}

int CDeviceRecordStore::Write(int command, int channel, const uint8_t* data, size_t size) {
    if (size > kMaxRecord || (size && !data)) return NET_SDK_ERR_BAD_ARGUMENT;
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs under the lock taken above. The request is also stored below as the record of its own
    // command, whatever the table change returns.
    if (command == kAddAccount || command == kDeleteAccount) ChangeAccounts(command, data, size);
    const DeviceCommandInfo* info = CDeviceCommandTable::Find(command);
    int status;
    if (info && info->perChannel) {
        status = WritePerChannel(*info, channel, data, size);
    } else {
        std::vector<uint8_t>& record = Unit(command, -1, info ? info->unitSize : size);
        Overlay(&record, data, size);
        // Writing a clock one hour ahead gives an offset of 3600, and a read ten seconds later
        // returns the time at that moment plus 3600. The device has a single offset, so the last
        // valid clock write sets it for every clock command.
        int64_t written = 0;
        if (CDefaultRecords::IsClock(command) && CDefaultRecords::ReadClock(record, &written))
            clockOffset_ = written - static_cast<int64_t>(std::time(nullptr));
        status = 1;
    }
    // The record is already stored here; the code only tells the caller when it takes effect.
    if (status > 0 && info && info->restartOnWrite) return NET_SDK_ERR_RESTART_NEEDED;
    return status;
}

int CDeviceRecordStore::ChangeAccounts(int command, const uint8_t* data, size_t size) {
    // The accounts fill the table's tail exactly: 421204 + 60 * 8336 = 921364. Changing one of
    // these numbers means changing the others.
    constexpr size_t kTable = 921364, kCountAt = 421200, kAccountsAt = 421204, kAccount = 8336, kName = 8196;
    constexpr uint32_t kMaxAccounts = 60;
    if (size < kAccount || data[kName] == 0) return NET_SDK_ERR_BAD_ARGUMENT;
    std::vector<uint8_t>& table = Unit(kUserTable, -1, kTable);
    uint32_t count = 0;
    std::memcpy(&count, table.data() + kCountAt, 4);
    // The stored count may come from a client's write of the table, so it is capped before it
    // serves as an index.
    count = std::min(count, kMaxAccounts);
    auto nameAt = [&](uint32_t a) { return table.data() + kAccountsAt + a * kAccount + kName; };
    // `found` equal to `count` means that no account has this name.
    uint32_t found = count;
    for (uint32_t a = 0; a < count; ++a)
        if (std::memcmp(nameAt(a), data + kName, 32) == 0) found = a;
    if (command == kAddAccount) {
        if (found < count || count == kMaxAccounts) return NET_SDK_ERR_BAD_ARGUMENT;
        std::memcpy(table.data() + kAccountsAt + count * kAccount, data, kAccount);
        ++count;
    } else {
        if (found == count) return NET_SDK_ERR_BAD_ARGUMENT;
        uint8_t* at = table.data() + kAccountsAt + found * kAccount;
        // Closes the gap so the accounts stay contiguous: deleting index 1 of 5 moves three
        // accounts down, then clears index 4.
        std::memmove(at, at + kAccount, (count - found - 1) * kAccount);
        std::memset(table.data() + kAccountsAt + (count - 1) * kAccount, 0, kAccount);
        --count;
    }
    std::memcpy(table.data() + kCountAt, &count, 4);
    return 1;
}

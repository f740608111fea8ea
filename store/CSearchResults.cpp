/*
 * Keeps found devices in one list per vendor id and hands out copies of them, so callers hold no
 * pointer into the lists. AddSearchResult settles duplicates by address on the way in; lookups and
 * updates then find a record by its address text alone, whatever the vendor. A walk starts with
 * GetFirstSearchResult, which sets the cursor that GetNextSearchResult moves on. Each public
 * method holds m_mutex for its whole run, and the Find helpers rely on that.
 */
#include "store/CSearchResults.h"

#include "store/TextField.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool SameAddress(const SEARCH_DEVICE_INFO& r, const char* address)
{
    // The bound lets a stored address fill its whole field without a terminator.
    return std::strncmp(r.Adress, address, sizeof(r.Adress)) == 0;
}
}  // namespace

void CSearchResults::ClearSearchResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.clear();
    m_cursor.Clear();
}

SEARCH_DEVICE_INFO* CSearchResults::FindIn(ResultList& list, const char* address)
{
    for (SEARCH_DEVICE_INFO& r : list) {
        if (SameAddress(r, address))
            return &r;
    }
    return nullptr;
}

// Vendors are tried in ascending id, so an address filed under both 3 and 11 yields the record of
// 3. The pointer is good only while the lock is held, since a later push_back or clear can free
// the record.
SEARCH_DEVICE_INFO* CSearchResults::FindLocked(const char* address)
{
    for (auto& vendor : m_results) {
        if (SEARCH_DEVICE_INFO* hit = FindIn(vendor.second, address))
            return hit;
    }
    return nullptr;
}

const SEARCH_DEVICE_INFO* CSearchResults::FindLocked(const char* address) const
{
    // The cast is sound because the other overload only reads the lists.
    return const_cast<CSearchResults*>(this)->FindLocked(address);
}

void CSearchResults::AddSearchResult(const SEARCH_DEVICE_INFO& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string address = store::FieldText(result.Adress);
    // Vendor 1 gives way to every other vendor: its result is kept only if no list has the address
    // yet.
    if (result.DevFac == 1) {
        if (!FindLocked(address.c_str()))
            m_results[1].push_back(result);
        return;
    }
    // A vendor 3 result is dropped when vendor 11 already lists the same address.
    if (result.DevFac == 3) {
        auto eleven = m_results.find(11);
        if (eleven != m_results.end() && FindIn(eleven->second, address.c_str()))
            return;
    }
    ResultList& list = m_results[result.DevFac];
    if (SEARCH_DEVICE_INFO* old = FindIn(list, address.c_str())) {
        if (result.DevFac != 0)
            *old = result;   // vendor 0 keeps the result it found first
        return;
    }
    list.push_back(result);
}

int CSearchResults::GetFirstSearchResult(SEARCH_DEVICE_INFO& out, int vendorId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_results.find(vendorId);
    if (it == m_results.end() || it->second.empty()) {
        m_cursor.End();
        return -1;
    }
    m_cursor.Set({vendorId, 0});
    out = it->second[0];
    return 0;
}

int CSearchResults::GetNextSearchResult(SEARCH_DEVICE_INFO& out, int vendorId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::pair<int, size_t> position;
    auto it = m_results.find(vendorId);
    if (!m_cursor.Get(&position) || position.first != vendorId || it == m_results.end())
        return -1;
    // The cursor holds an index, not a pointer, so results appended during a walk are still
    // reached. With two results, First gives 0, Next gives 1, and the following Next computes 2,
    // ends the walk and returns -1.
    const size_t next = position.second + 1;
    if (next >= it->second.size()) {
        m_cursor.End();
        return -1;
    }
    m_cursor.Set({vendorId, next});
    out = it->second[next];
    return 0;
}

int CSearchResults::GetSearchResult(SEARCH_DEVICE_INFO& inout) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string address = store::FieldText(inout.Adress);
    const SEARCH_DEVICE_INFO* hit = FindLocked(address.c_str());
    if (!hit)
        return -1;
    inout = *hit;
    return 0;
}

int CSearchResults::FillDeviceFromSearch(DEVICE_INFO& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SEARCH_DEVICE_INFO* hit = FindLocked(store::FieldText(device.Adress).c_str());
    if (!hit)
        return -1;
    // Sizes come from the search record, so the device's fields must be at least as large. Its ID,
    // login handle and reference count stay untouched.
    std::memcpy(device.Adress, hit->Adress, sizeof(hit->Adress));
    std::memcpy(device.DevName, hit->DevName, sizeof(hit->DevName));
    std::memcpy(device.MAC, hit->MAC, sizeof(hit->MAC));
    std::memcpy(device.UserName, hit->UserName, sizeof(hit->UserName));
    std::memcpy(device.PassWord, hit->PassWord, sizeof(hit->PassWord));
    device.Port = hit->Port;
    device.DevFac = hit->DevFac;
    device.DevType = hit->DevType;
    return 0;
}

int CSearchResults::UpdateSearchResultAddress(const char* oldAddress, const VG_NET_CONFIGURE& config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SEARCH_DEVICE_INFO* hit = FindLocked(oldAddress);
    if (!hit)
        return -1;
    // One byte more than the 20 of config.IPAddress, so the text is terminated even when that
    // field is full.
    char address[21] = {};
    std::memcpy(address, config.IPAddress, sizeof(config.IPAddress));
    store::CopyTextField(hit->Adress, address);
    hit->Port = config.Port;
    hit->NetConfig.Port = config.Port;
    unsigned parts[4] = {};
    const char* p = address;
    for (int i = 0; i < 4; ++i) {
        parts[i] = static_cast<unsigned>(std::strtoul(p, nullptr, 10));
        p = std::strchr(p, '.');
        if (!p)
            break;
        ++p;
    }
    // Written byte by byte in reading order, which gives network byte order on any host.
    uint8_t* ip = reinterpret_cast<uint8_t*>(&hit->NetConfig.IPAddress);
    for (int i = 0; i < 4; ++i)
        ip[i] = static_cast<uint8_t>(parts[i]);
    return 0;
}

int CSearchResults::UpdateSearchResultNetConfig(const char* address, const VG_CONFIG_NET_COMMON& config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SEARCH_DEVICE_INFO* hit = FindLocked(address);
    if (!hit)
        return -1;
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&config.IPAddress);
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
    store::CopyTextField(hit->Adress, text);
    hit->NetConfig = config;
    return 0;
}

#pragma once
// The LAN search answers of the network library in the client's search records.

#include "devsim/netsdk/NetSdkRecords.h"
#include "store/SearchDeviceInfo.h"

#include <cstdint>

namespace kxsdk {

// Fills the fields the search gives; the others keep what the caller left there.
void FillSearchResult(const SDK_SEARCH_ANSWER& answer, uint32_t vendorId, SEARCH_DEVICE_INFO* entry);

}  // namespace kxsdk

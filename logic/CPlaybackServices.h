#pragma once
// What playback sessions and the playback module reach outside themselves: the vendor libraries,
// the decode channels, the playback store, the device records, the clock and the desktop. The
// program's services by default; tests hand in their own.

#include <cstdint>
#include <functional>
#include <string>

class CDecodeChannel;
class CNetSdkWrapper;
class CPlaybackStore;
struct DEVICE_INFO;

struct CPlaybackServices {
    // The network library of a vendor, or null.
    std::function<CNetSdkWrapper*(int vendorId)> netSdk;
    // The decode channel of a play port, or null.
    std::function<CDecodeChannel*(int index)> channel;
    CPlaybackStore* store = nullptr;
    // A device record with a reference for the caller (DEVICE_INFO::Release), or null.
    std::function<DEVICE_INFO*(uint32_t deviceId)> findDevice;
    // Seconds since 1970.
    std::function<uint32_t()> now;
    // Opens a downloaded file with the desktop's default viewer.
    std::function<void(const std::string& path)> openFile;
    // The record file format of downloads by time (Storage/Record).
    std::function<int32_t()> recordFormat;

    // The program's own: singletons of the libraries, channels, store and data store.
    static CPlaybackServices Program();
};

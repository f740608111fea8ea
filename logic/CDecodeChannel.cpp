/*
 * Keeps the windows that show one play port and hands display regions, zoom and overlay records to
 * the play library. Window ids and handles sit in two maps keyed by region, which are changed
 * together under one lock. The first window is only recorded, while further ones must also be
 * accepted by the library as display regions. When the window of region 0 goes and others remain,
 * the stream is closed and opened again on the next window, and the rest are added anew.
 */
#include "logic/CDecodeChannel.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "app/toolFuction.h"
#include "logic/CSdkManager.h"

namespace {

// A window that is refused every time costs five pauses, 2.5 seconds, on top of the 0.5 seconds
// before the first try, and the calling thread waits for all of it.
constexpr int kRestorePauseMs = 500;
constexpr int kRestoreTries = 5;

const char* Block(const void* record, int offset)
{
    return static_cast<const char*>(record) + offset;
}

int32_t IntAt(const void* record, int offset)
{
    // Copied byte by byte because the offset gives no promise of alignment for an int32_t.
    int32_t value;
    std::memcpy(&value, Block(record, offset), sizeof value);
    return value;
}

}  // namespace

CDecodeChannel::CDecodeChannel(int channelIndex, CSdkManager* sdk)
    : m_channelIndex(channelIndex), m_sdk(sdk ? sdk : CSdkManager::GetInstance())
{
}

CDecodeChannel::~CDecodeChannel()
{
    // Inside a destructor the virtual call reaches this class's own version, so an override in a
    // derived class does not run here.
    ClearDisplayWnds();
}

CPlaySdkWrapper* CDecodeChannel::DefaultPlaySdk() const
{
    // Decode channels open side by side: the shared cursor is not theirs to move.
    return m_sdk->LowestPlaySdk();
}

CPlaySdkWrapper* CDecodeChannel::RegionPlaySdk() const
{
    return PlayNumber == 3 || PlayNumber == 4 ? m_sdk->GetPlaySdk(PlayNumber) : DefaultPlaySdk();
}

int CDecodeChannel::LowestFreeRegion() const
{
    // Takes the lock itself, and std::mutex is not recursive, so the caller must not hold it.
    // Returns -1 once regions 0 to 15 are all taken.
    std::lock_guard<std::mutex> guard(m_wndLock);
    for (int region = 0; region < kRegions; ++region)
        if (!m_wndIds.count(region))
            return region;
    return -1;
}

bool CDecodeChannel::AddDisplayWnd(uint64_t wndId, uint64_t wndHandle, int)
{
    CPlaySdkWrapper* play = DefaultPlaySdk();
    if (!play)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_wndLock);
        // The first window gets region 0 without a call to the library. Its handle is the one
        // given to StartPlay, as in RemoveDisplayWnd.
        if (m_wndIds.empty()) {
            m_wndIds[0] = wndId;
            m_wndHandles[0] = wndHandle;
            return true;
        }
    }
    // The lock is already released here, since LowestFreeRegion takes it again.
    const int region = LowestFreeRegion();
    if (region < 0)
        return false;
    const PLAYAPI_RECT none{0, 0, 0, 0};
    // The window is recorded only after the library accepts the region, so a refusal leaves both
    // maps as they were.
    if (!play->SetDisplayRegion(Port(), uint32_t(region), &none, wndHandle, 1))
        return false;
    std::lock_guard<std::mutex> guard(m_wndLock);
    m_wndIds[region] = wndId;
    m_wndHandles[region] = wndHandle;
    return true;
}

int CDecodeChannel::RemoveDisplayWnd(uint64_t wndId, uint64_t)
{
    int region = -1;
    std::map<int, uint64_t> ids;
    {
        std::lock_guard<std::mutex> guard(m_wndLock);
        for (const auto& [index, id] : m_wndIds)
            if (id == wndId) {
                region = index;
                break;
            }
        // An id that is not shown changes nothing and yields the present count.
        if (region < 0)
            return int(m_wndIds.size());
        m_wndIds.erase(region);
        m_wndHandles.erase(region);
        // Copied after the erase, so it holds only the windows that remain and can be examined
        // without the lock.
        ids = m_wndIds;
    }
    if (region != 0) {
        CPlaySdkWrapper* play = DefaultPlaySdk();
        if (!play)
            return 0;
        const PLAYAPI_RECT whole{0, 0, 1024, 1024};
        play->SetDisplayRegion(Port(), uint32_t(region), &whole, 0, 0);
        return GetDisplayWndCount();
    }
    if (ids.empty())
        return 0;   // the stream stays open and playing

    // The main window went: the stream moves to the next window, the others come back as regions.
    std::map<int, uint64_t> handles = m_wndHandles;
    // Both maps are copied by now; clearing them first would lose the windows to restore.
    ClearDisplayWnds();
    StopPlay(0, false);
    CloseStream(0);
    const int next = ids.begin()->first;
    {
        // Region 0 must be filled before StartPlay reads its handle and before RestoreWindows
        // runs, or the first restored window would find empty maps and take region 0. With windows
        // in regions 0, 2 and 5, removing the first moves the one from 2 to region 0, and the one
        // from 5 comes back in region 1.
        std::lock_guard<std::mutex> guard(m_wndLock);
        m_wndIds[0] = ids[next];
        m_wndHandles[0] = handles[next];
    }
    ids.erase(next);
    handles.erase(next);
    OpenStream(0, PlayNumber, true);
    StartPlay(m_wndHandles[0]);
    RestoreWindows(ids, handles);
    return GetDisplayWndCount();
}

void CDecodeChannel::RestoreWindows(const std::map<int, uint64_t>& ids, const std::map<int, uint64_t>& handles)
{
    if (ids.empty())
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRestorePauseMs));
    for (const auto& [region, id] : ids)
        for (int attempt = 0; attempt < kRestoreTries; ++attempt) {
            // The old region number only finds the handle; AddDisplayWnd chooses the new region.
            // Both maps must have the same keys, because at() throws for a missing one. After the
            // last failed try the window is dropped and the next one follows.
            if (AddDisplayWnd(id, handles.at(region), 0))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRestorePauseMs));
        }
}

void CDecodeChannel::ClearDisplayWnds()
{
    std::lock_guard<std::mutex> guard(m_wndLock);
    m_wndIds.clear();
    m_wndHandles.clear();
}

bool CDecodeChannel::HasDisplayWnd(uint64_t wndId)
{
    std::lock_guard<std::mutex> guard(m_wndLock);
    for (const auto& [region, id] : m_wndIds)
        if (id == wndId)
            return true;
    return false;
}

// The number of windows that show the channel, so that a close can tell whether its window is the last.
int CDecodeChannel::GetDisplayWndCount()
{
    std::lock_guard<std::mutex> guard(m_wndLock);
    return int(m_wndIds.size());
}

std::vector<uint64_t> CDecodeChannel::DisplayWndIds() const
{
    std::lock_guard<std::mutex> guard(m_wndLock);
    std::vector<uint64_t> ids;
    for (const auto& [region, id] : m_wndIds)
        ids.push_back(id);
    return ids;
}

bool CDecodeChannel::RectangleRegion(uint64_t, QPoint from, QPoint to)
{
    CPlaySdkWrapper* play = RegionPlaySdk();
    if (!play)
        return false;
    const PLAYAPI_RECT rect{from.x(), from.y(), to.x(), to.y()};
    return play->RectangleRegion(Port(), &rect);
}

void CDecodeChannel::SetWndWidget(uint64_t, uint64_t) {}

void CDecodeChannel::SetDisplayRange(uint64_t wndHandle, QPoint from, QPoint to, bool enable, QPoint wndSize)
{
    CPlaySdkWrapper* play = RegionPlaySdk();
    if (!play)
        return;
    int32_t pictureWidth = 0, pictureHeight = 0;
    play->GetPictureSize(Port(), &pictureWidth, &pictureHeight);
    const uint64_t window = PlayNumber == 3 ? wndHandle : 0;
    PLAYAPI_RECT rect{from.x(), from.y(), to.x(), to.y()};
    if (!enable) {
        play->SetDisplayRegion(Port(), 0, &rect, window, 0);
        // Forgetting the zoom makes the next selection start from the whole picture again.
        std::memset(m_zoom, 0, sizeof m_zoom);
        return;
    }
    const int32_t width = wndSize.x();
    const int32_t height = wndSize.y();
    if (width == 0 || height == 0)
        return;
    // No zoom yet, so window pixels scale to the whole picture. With a 1920x1080 picture in a
    // 960x540 window, a selection from (240,135) to (720,405) becomes left 480, top 270, right
    // 1440, bottom 810.
    if (m_zoom[2] == 0 && m_zoom[3] == 0) {
        rect.left = from.x() * pictureWidth / width;
        rect.right = to.x() * pictureWidth / width;
        rect.top = from.y() * pictureHeight / height;
        rect.bottom = to.y() * pictureHeight / height;
    } else {
        // The window already shows a part of the picture, so the selection scales to that part and
        // is shifted by its corner. Repeating the selection above gives left 240 * 960 / 960 + 480
        // = 720 and right 1200, top 405 and bottom 675.
        const int32_t zoomWidth = m_zoom[2] - m_zoom[0];
        const int32_t zoomHeight = m_zoom[3] - m_zoom[1];
        if (zoomWidth > 0 && zoomHeight > 0) {
            rect.left = from.x() * zoomWidth / width + m_zoom[0];
            rect.right = to.x() * zoomWidth / width + m_zoom[0];
            rect.top = from.y() * zoomHeight / height + m_zoom[1];
            rect.bottom = to.y() * zoomHeight / height + m_zoom[1];
        }
    }
    toolFuction::DebugLog("----r-l:%d,b-t:%d----\n", rect.right - rect.left, rect.bottom - rect.top);
    // A selection of 10 picture pixels or less in either direction is ignored and the earlier zoom
    // stays. This also catches a drag to the left or upwards, where the difference is negative.
    if (rect.right - rect.left <= 10 || rect.bottom - rect.top <= 10)
        return;
    play->SetDisplayRegion(Port(), 0, &rect, window, 1);
    m_zoom[0] = rect.left;
    m_zoom[1] = rect.top;
    m_zoom[2] = rect.right;
    m_zoom[3] = rect.bottom;
}

bool CDecodeChannel::SetPEARule(uint64_t, int, const void* rule)
{
    CPlaySdkWrapper* play = DefaultPlaySdk();
    if (!play || !rule)
        return false;
    // The integer at byte 12 picks the middle block: 160 bytes from offset 20 for 0, 36 bytes from
    // offset 180 for 1. Both cases end with 64 bytes from 216, so the record must hold at least
    // 280 bytes. Other values succeed without a call.
    switch (IntAt(rule, 12)) {
    case 0:
        return play->SetPEARule(Port(), 1, Block(rule, 0), 20, Block(rule, 20), 160, Block(rule, 216), 64);
    case 1:
        return play->SetPEARule(Port(), 1, Block(rule, 0), 20, Block(rule, 180), 36, Block(rule, 216), 64);
    default:
        return true;
    }
}

bool CDecodeChannel::SetAnalysiLine(uint64_t, int, const void* line)
{
    CPlaySdkWrapper* play = DefaultPlaySdk();
    if (!play || !line)
        return false;
    // The blocks follow each other: 8 + 740 = 748 and 748 + 64 = 812, so the record must be at
    // least 812 bytes long.
    return play->SetAnalysiLine(Port(), 1, uint32_t(IntAt(line, 0)), uint32_t(IntAt(line, 4)), Block(line, 8), 740,
                                Block(line, 748), 64);
}

bool CDecodeChannel::SetHum(uint64_t, int, const void* record)
{
    CPlaySdkWrapper* play = DefaultPlaySdk();
    if (!play || !record)
        return false;
    // The byte behind the 84 bytes of data is converted to unsigned, so a value above 127 does not
    // turn negative where char is signed.
    return play->SetHum(Port(), uint8_t(*Block(record, 84)), Block(record, 0), 84);
}

bool CDecodeChannel::StopAllSound(CSdkManager* sdk)
{
    if (!sdk)
        sdk = CSdkManager::GetInstance();
    CPlaySdkWrapper* play = sdk->FirstPlaySdk();
    if (!play)
        return false;
    // FirstPlaySdk and NextPlaySdk walk the manager's shared cursor. The single results are not
    // looked at: true means that a library was found, not that each one stopped its sound.
    for (; play; play = sdk->NextPlaySdk())
        play->StopSound();
    return true;
}

#pragma once
// One play port of the play libraries: the stream or file on it, the windows that show it (region 0
// the main window, regions 1-15 further windows with the same picture), the digital zoom and the
// analysis overlays. The channel index is the play port of every call. The stream, file, picture and
// sound operations are the concrete channel's (CDecodeSoftChannel).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>

class CSdkManager;
class CPlaySdkWrapper;

class CDecodeChannel : public QObject {
public:
    static constexpr int kRegions = 16;

    // `sdk`: where the play libraries are found (the program's manager when null).
    explicit CDecodeChannel(int channelIndex, CSdkManager* sdk = nullptr);
    // Forgets the windows; does not close the stream.
    ~CDecodeChannel() override;

    virtual bool AddDisplayWnd(uint64_t wndId, uint64_t wndHandle, int ignored);
    // The number of windows the channel still shows.
    virtual int RemoveDisplayWnd(uint64_t wndId, uint64_t ignored);
    virtual void ClearDisplayWnds();
    virtual bool HasDisplayWnd(uint64_t wndId);
    virtual int GetDisplayWndCount();
    virtual bool RectangleRegion(uint64_t ignored, QPoint from, QPoint to);
    virtual void SetWndWidget(uint64_t wndId, uint64_t value);
    // Digital zoom of region 0: `from` and `to` are window pixels, `wndSize` the window's width and height.
    virtual void SetDisplayRange(uint64_t wndHandle, QPoint from, QPoint to, bool enable, QPoint wndSize);
    virtual bool SetPEARule(uint64_t ignored, int ignored2, const void* rule);
    virtual bool SetAnalysiLine(uint64_t ignored, int ignored2, const void* line);
    virtual bool SetHum(uint64_t ignored, int ignored2, const void* record);

    virtual bool OpenStream(int ignored, int vendorId, bool realTime) = 0;
    virtual bool CloseStream(int ignored) = 0;
    virtual bool OpenFile(int ignored, int ignored2, const char* utf8Path) = 0;
    virtual bool CloseFile(int ignored) = 0;
    virtual bool StartPlay(uint64_t wndHandle) = 0;
    virtual bool StopPlay(int ignored, bool ignored2) = 0;
    virtual bool NOPlay(int ignored, int value) = 0;
    virtual bool InputData(int ignored, const void* data, int length, int fourth) = 0;
    virtual bool PlaySound(int ignored) = 0;
    virtual bool StopSoundShare(int ignored) = 0;
    virtual bool CatchPic(int ignored, const char* path, int pictureType) = 0;
    virtual bool SetColor(int ignored, int brightness, int contrast, int saturation, int hue) = 0;
    virtual bool GetColor(int ignored, int* brightness, int* contrast, int* saturation, int* hue) = 0;
    virtual bool PlayFast(int ignored) = 0;
    virtual bool PlaySlow(int ignored) = 0;
    virtual bool PlayPause(int ignored, bool pause) = 0;
    virtual bool SetPlayPos(int ignored, float position) = 0;
    virtual float GetPlayPos(int ignored) = 0;
    virtual bool PlayOneByOneForhead(int ignored) = 0;
    virtual bool PlayOneByOneBack(int ignored) = 0;
    virtual int GetBufferValue(int ignored, int bufferKind) = 0;
    virtual int GetSourceBufferRemain(int ignored) = 0;
    virtual bool ResetSourceBuffer(int ignored) = 0;
    virtual bool ResetBuffer(int ignored) = 0;
    virtual bool RefreshPlay(int ignored) = 0;
    virtual bool QueryInfo(int ignored, int kind, void* buffer, int bufferSize, int* returnedSize) = 0;
    virtual bool GetH265() = 0;
    virtual bool StartDataRecord(int ignored, const char* path, int recordType) = 0;
    virtual bool StopDataRecord(int ignored) = 0;
    virtual bool SetVolume(int ignored, int volume) = 0;
    virtual int GetVolume(int ignored) = 0;
    virtual bool SetParam(int ignored, int parameter, void* value) = 0;
    virtual bool SetFileEndCallBack(int ignored, void* callback, void* user) = 0;
    virtual bool SetNeedDecodePasswordCallbackFun(int ignored, void* callback, void* user) = 0;
    virtual bool RigisterDrawFun(int ignored, void* callback, void* user) = 0;
    // The password of the open stream when it is enciphered; held by the play library for that stream only.
    virtual bool SetDecodeKey(const std::string& password) = 0;

    // PlayApi_StopSound on every loaded play library; false when none is loaded.
    static bool StopAllSound(CSdkManager* sdk = nullptr);

    int ChannelIndex() const { return m_channelIndex; }
    // The ids of the windows that show the channel, region 0 first; safe from any thread.
    std::vector<uint64_t> DisplayWndIds() const;

    // Read by the callers directly: the live session checks the open flag before drawing, the
    // playback page offers its region zoom by play number, the playback handle keeps the clip flag.
    bool StreamOpen = false;
    int32_t PlayNumber = 0;
    bool ClipRecording = false;

protected:
    CSdkManager* Sdk() const { return m_sdk; }
    CPlaySdkWrapper* DefaultPlaySdk() const;
    // The channel's own play library for play numbers 3 and 4, the default one otherwise.
    CPlaySdkWrapper* RegionPlaySdk() const;
    uint32_t Port() const { return uint32_t(m_channelIndex); }

private:
    int LowestFreeRegion() const;
    void RestoreWindows(const std::map<int, uint64_t>& ids, const std::map<int, uint64_t>& handles);

    int32_t m_channelIndex;
    CSdkManager* m_sdk;
    int32_t m_zoom[4] = {0, 0, 0, 0};   // left, top, right, bottom in picture pixels; zero: no zoom
    // The window ids are read by the message pump too (which windows show a port's stream): locked.
    mutable std::mutex m_wndLock;
    std::map<int, uint64_t> m_wndIds;
    std::map<int, uint64_t> m_wndHandles;
};

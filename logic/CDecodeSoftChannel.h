#pragma once
// The decode channel that plays through the play library of its play number.

#include "logic/CDecodeChannel.h"

class CDecodeSoftChannel : public CDecodeChannel {
public:
    static constexpr uint32_t kStreamBufferSize = 7680000;

    explicit CDecodeSoftChannel(int channelIndex, CSdkManager* sdk = nullptr);

    bool OpenStream(int ignored, int vendorId, bool realTime) override;
    bool CloseStream(int ignored) override;
    bool OpenFile(int ignored, int ignored2, const char* utf8Path) override;
    bool CloseFile(int ignored) override;
    bool StartPlay(uint64_t wndHandle) override;
    bool StopPlay(int ignored, bool ignored2) override;
    bool NOPlay(int ignored, int value) override;
    bool InputData(int ignored, const void* data, int length, int fourth) override;
    bool PlaySound(int ignored) override;
    bool StopSoundShare(int ignored) override;
    bool CatchPic(int ignored, const char* path, int pictureType) override;
    bool SetColor(int ignored, int brightness, int contrast, int saturation, int hue) override;
    bool GetColor(int ignored, int* brightness, int* contrast, int* saturation, int* hue) override;
    bool PlayFast(int ignored) override;
    bool PlaySlow(int ignored) override;
    bool PlayPause(int ignored, bool pause) override;
    bool SetPlayPos(int ignored, float position) override;
    float GetPlayPos(int ignored) override;
    bool PlayOneByOneForhead(int ignored) override;
    bool PlayOneByOneBack(int ignored) override;
    int GetBufferValue(int ignored, int bufferKind) override;
    int GetSourceBufferRemain(int ignored) override;
    bool ResetSourceBuffer(int ignored) override;
    bool ResetBuffer(int ignored) override;
    bool RefreshPlay(int ignored) override;
    bool QueryInfo(int ignored, int kind, void* buffer, int bufferSize, int* returnedSize) override;
    bool GetH265() override;
    bool StartDataRecord(int ignored, const char* path, int recordType) override;
    bool StopDataRecord(int ignored) override;
    bool SetVolume(int ignored, int volume) override;
    int GetVolume(int ignored) override;
    bool SetParam(int ignored, int parameter, void* value) override;
    bool SetFileEndCallBack(int ignored, void* callback, void* user) override;
    bool SetNeedDecodePasswordCallbackFun(int ignored, void* callback, void* user) override;
    bool RigisterDrawFun(int ignored, void* callback, void* user) override;
    bool SetDecodeKey(const std::string& password) override;

    // Frame notifications of the play library; nothing is done with them.
    static void DisplayCallback(int32_t port, const uint8_t* data, int32_t size, int32_t width, int32_t height,
                                int32_t stamp, int32_t type, uint64_t user);
    static void FileRefCallback(uint32_t port, uint64_t user);
    // The file exists, is larger than 1036 bytes and starts with "264DV".
    static bool Has264DvHeader(const char* utf8Path);
    // The vendor id a local record file's name gives (its leading number before "_"), as the play
    // library choice sees it: AVI and MP4 files are vendor 0 unless 3, vendor 15 is 0.
    static int VendorOfFile(const char* utf8Path);

    bool Paused() const { return m_paused; }

private:
    CPlaySdkWrapper* Play() const;
    // The play number of a vendor: its decode type, or the vendor id itself when it has none.
    int PlayNumberOf(int vendorId) const;

    bool m_paused = false;
};

/*
 * Forwards each channel operation to a play library, using the channel's own Port() and ignoring
 * the unnamed integer arguments. OpenStream and OpenFile choose the library by setting PlayNumber,
 * from a vendor id or from a file's name and first bytes. Later calls look the library up again
 * through Play(), so an open has to come first for them to reach the right one. When no library is
 * found, operations report false or zero. StreamOpen is shared by streams and files and is what
 * makes repeated stream opens and closes harmless.
 */
#include "logic/CDecodeSoftChannel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/toolFuction.h"
#include "logic/CSdkManager.h"

namespace {
constexpr long kDvHeaderMinimum = 1036;
constexpr int kVendorAlias = 15;   // streams of vendor 15 are vendor 0's
}  // namespace

CDecodeSoftChannel::CDecodeSoftChannel(int channelIndex, CSdkManager* sdk) : CDecodeChannel(channelIndex, sdk)
{
    // Until an open picks another number, calls on this channel go to play library 0.
    PlayNumber = 0;
}

CPlaySdkWrapper* CDecodeSoftChannel::Play() const
{
    return Sdk()->GetPlaySdk(PlayNumber);
}

int CDecodeSoftChannel::PlayNumberOf(int vendorId) const
{
    // For example, a vendor 5 with decode type 2 gives 2, while a decode type of -1 gives 5
    // itself.
    const int decodeType = Sdk()->GetDecodeType(vendorId);
    return decodeType == -1 ? vendorId : decodeType;
}

bool CDecodeSoftChannel::OpenStream(int, int vendorId, bool realTime)
{
    // The alias is folded before the decode type is looked up, so vendor 15 gets whatever library
    // vendor 0 gets.
    if (vendorId == kVendorAlias)
        vendorId = 0;
    PlayNumber = PlayNumberOf(vendorId);
    // Opening an already open channel counts as success and does not reach the library a second
    // time.
    if (StreamOpen)
        return true;
    CPlaySdkWrapper* play = Play();
    if (!play) {
        toolFuction::DebugLog("playsdk NULLL");
        return false;
    }
    // The mode argument is 0 for real time and 1 otherwise. The channel's address travels as the
    // callback's user value.
    const bool opened = play->OpenStreamEx(Port(), kStreamBufferSize, realTime ? 0 : 1, &DisplayCallback, 1,
                                           reinterpret_cast<uint64_t>(this));
    // A failed open leaves the flag false, so the caller can simply try again.
    if (opened)
        StreamOpen = true;
    return opened;
}

bool CDecodeSoftChannel::CloseStream(int)
{
    // Closing a channel that is not open succeeds without a library call, so callers may close
    // twice.
    if (!StreamOpen)
        return true;
    CPlaySdkWrapper* play = Play();
    if (!play)
        return false;
    const bool closed = play->CloseStream(Port());
    // The flag is cleared even when the library refuses the close; otherwise the next OpenStream
    // would return early without opening anything.
    StreamOpen = false;
    return closed;
}

// Traced examples: "/rec/3_cam.avi" gives 3, "/rec/7_cam.mp4" reads 7 and becomes 0, and
// "/rec/15_cam.dat" reads 15 and becomes 0.
int CDecodeSoftChannel::VendorOfFile(const char* utf8Path)
{
    const std::string path(utf8Path ? utf8Path : "");
    // The last dot of the whole path is taken. If it lies in a directory name, the extension
    // contains a slash and matches neither "avi" nor "mp4", so the number from the name stands.
    const size_t dot = path.find_last_of('.');
    const std::string extension = dot != std::string::npos && dot != 0 ? path.substr(dot + 1) : std::string();
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Without an underscore find gives npos and the whole name is parsed, so "12.dat" still gives
    // 12. A name with no leading number gives 0, as does a null path.
    int vendorId = std::atoi(name.substr(0, name.find('_')).c_str());
    if ((extension == "avi" || extension == "mp4") && vendorId != 3)
        vendorId = 0;
    return vendorId == kVendorAlias ? 0 : vendorId;
}

bool CDecodeSoftChannel::OpenFile(int, int, const char* utf8Path)
{
    // The buffer starts zeroed and takes at most 255 bytes, so the path always ends in a zero; a
    // null path becomes an empty one.
    char path[256] = {};
    if (utf8Path)
        std::strncpy(path, utf8Path, sizeof path - 1);
    PlayNumber = PlayNumberOf(VendorOfFile(path));
    // The "264DV" mark outranks the vendor number in the name. It is looked for only when the
    // number is not already 0, which spares reading the file when the answer could change nothing.
    if (PlayNumber != 0 && Has264DvHeader(path))
        PlayNumber = 0;
    CPlaySdkWrapper* play = Play();
    if (!play)
        return false;
    // Play numbers 3 and 11 are opened with a null display callback; the file-reference callback
    // is passed to every library.
    const bool withDisplay = PlayNumber != 3 && PlayNumber != 11;
    // The result is stored directly, so a failed file open also clears the flag.
    StreamOpen = play->OpenFileEx(Port(), path, &FileRefCallback, withDisplay ? &DisplayCallback : nullptr,
                                  reinterpret_cast<uint64_t>(this));
    return StreamOpen;
}

// File names on Linux are UTF-8 bytes, so the path is opened as it is.
bool CDecodeSoftChannel::Has264DvHeader(const char* utf8Path)
{
    if (!utf8Path)
        return false;
    FILE* file = std::fopen(utf8Path, "rb");
    if (!file)
        return false;
    char head[5] = {};
    // The chain stops at the first failing step. The size is the position after seeking to the
    // end, and it must exceed the minimum: 1036 bytes fail, 1037 go on.
    const bool large = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > kDvHeaderMinimum;
    // The size check left the position at the end, so the file is rewound before reading. The five
    // bytes have no terminating zero, hence memcmp with a length.
    const bool marked = large && std::fseek(file, 0, SEEK_SET) == 0 && std::fread(head, 1, 5, file) == 5 &&
                        std::memcmp(head, "264DV", 5) == 0;
    std::fclose(file);
    return marked;
}

bool CDecodeSoftChannel::CloseFile(int)
{
    // Unlike CloseStream, this asks the library even when StreamOpen is false.
    CPlaySdkWrapper* play = Play();
    if (!play)
        return false;
    const bool closed = play->CloseFile(Port());
    StreamOpen = false;
    return closed;
}

bool CDecodeSoftChannel::StartPlay(uint64_t wndHandle)
{
    CPlaySdkWrapper* play = Play();
    return play && play->StartPlay(Port(), wndHandle);
}

bool CDecodeSoftChannel::StopPlay(int, bool)
{
    CPlaySdkWrapper* play = Play();
    if (!play)
        return false;
    const bool stopped = play->StopPlay(Port());
    // The display windows and the pause flag are reset whether or not the library reports success,
    // so the next play starts unpaused.
    ClearDisplayWnds();
    m_paused = false;
    return stopped;
}

bool CDecodeSoftChannel::NOPlay(int, int value)
{
    CPlaySdkWrapper* play = Play();
    return play && play->NOPlay(Port(), uint32_t(value));
}

bool CDecodeSoftChannel::InputData(int, const void* data, int length, int fourth)
{
    CPlaySdkWrapper* play = Play();
    return play && play->InputData(Port(), data, uint32_t(length), fourth);
}

bool CDecodeSoftChannel::PlaySound(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->PlaySound(Port());
}

bool CDecodeSoftChannel::StopSoundShare(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->StopSoundShare(Port());
}

bool CDecodeSoftChannel::CatchPic(int, const char* path, int pictureType)
{
    CPlaySdkWrapper* play = Play();
    return play && play->CatchPic(Port(), path, uint32_t(pictureType));
}

bool CDecodeSoftChannel::SetColor(int, int brightness, int contrast, int saturation, int hue)
{
    CPlaySdkWrapper* play = Play();
    return play && play->SetColor(Port(), 0, brightness, contrast, saturation, hue);
}

bool CDecodeSoftChannel::GetColor(int, int* brightness, int* contrast, int* saturation, int* hue)
{
    CPlaySdkWrapper* play = Play();
    if (!play)
        return false;
    // Zeros are what the caller receives if the library fails without writing its values.
    int32_t values[4] = {0, 0, 0, 0};
    const bool read = play->GetColor(Port(), 0, &values[0], &values[1], &values[2], &values[3]);
    // Each output pointer may be null and is then skipped, so a caller can ask for a single value.
    // The outputs are written even when the read fails; only a missing library leaves them
    // untouched.
    for (auto [out, value] : {std::pair{brightness, values[0]}, {contrast, values[1]}, {saturation, values[2]},
                              {hue, values[3]}})
        if (out)
            *out = value;
    return read;
}

bool CDecodeSoftChannel::PlayFast(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->PlayFast(Port());
}

bool CDecodeSoftChannel::PlaySlow(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->PlaySlow(Port());
}

bool CDecodeSoftChannel::PlayPause(int, bool pause)
{
    CPlaySdkWrapper* play = Play();
    // The flag changes only after the library has accepted the call, so Paused() tells the last
    // accepted state.
    if (!play || !play->PlayPause(Port(), pause ? 1 : 0))
        return false;
    m_paused = pause;
    return true;
}

bool CDecodeSoftChannel::SetPlayPos(int, float position)
{
    CPlaySdkWrapper* play = Play();
    return play && play->SetPlayPos(Port(), position);
}

float CDecodeSoftChannel::GetPlayPos(int)
{
    CPlaySdkWrapper* play = Play();
    return play ? play->GetPlayPos(Port()) : 0.0f;
}

bool CDecodeSoftChannel::PlayOneByOneForhead(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->PlayOneByOneForhead(Port());
}

bool CDecodeSoftChannel::PlayOneByOneBack(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->PlayOneByOneBack(Port());
}

int CDecodeSoftChannel::GetBufferValue(int, int bufferKind)
{
    CPlaySdkWrapper* play = Play();
    // A result of 0 can mean an empty buffer or no library; callers cannot tell these apart.
    return play ? int(play->GetBufferValue(Port(), uint32_t(bufferKind))) : 0;
}

int CDecodeSoftChannel::GetSourceBufferRemain(int)
{
    CPlaySdkWrapper* play = Play();
    return play ? int(play->GetSourceBufferRemain(Port())) : 0;
}

bool CDecodeSoftChannel::ResetSourceBuffer(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->ResetSourceBuffer(Port());
}

bool CDecodeSoftChannel::ResetBuffer(int)
{
    CPlaySdkWrapper* play = Play();
    // Kind 3 is reset before kind 1, and a failure of the first skips the second. True means that
    // both were reset.
    return play && play->ResetBuffer(Port(), 3) && play->ResetBuffer(Port(), 1);
}

bool CDecodeSoftChannel::RefreshPlay(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->RefreshPlay(Port());
}

// The library's query fills a frame-time record and reports no size; a buffer too small for it is refused.
bool CDecodeSoftChannel::QueryInfo(int, int kind, void* buffer, int bufferSize, int* returnedSize)
{
    CPlaySdkWrapper* play = Play();
    // The record size is cast to int to keep the comparison signed; a negative bufferSize would
    // otherwise turn into a huge unsigned number and pass.
    if (!play || !buffer || bufferSize < int(sizeof(PLAYAPI_FRAME_TIME)))
        return false;
    const bool answered = play->QueryInfo(Port(), kind, static_cast<PLAYAPI_FRAME_TIME*>(buffer), 0);
    // The size is written only on success, and the caller may pass null for it.
    if (answered && returnedSize)
        *returnedSize = int(sizeof(PLAYAPI_FRAME_TIME));
    return answered;
}

bool CDecodeSoftChannel::GetH265()
{
    CPlaySdkWrapper* play = Play();
    return play && play->GetH265(Port());
}

bool CDecodeSoftChannel::StartDataRecord(int, const char* path, int recordType)
{
    CPlaySdkWrapper* play = Play();
    return play && play->StartDataRecord(Port(), path, recordType);
}

bool CDecodeSoftChannel::StopDataRecord(int)
{
    CPlaySdkWrapper* play = Play();
    return play && play->StopDataRecord(Port());
}

bool CDecodeSoftChannel::SetVolume(int, int volume)
{
    CPlaySdkWrapper* play = Play();
    return play && play->SetVolume(Port(), uint32_t(volume));
}

int CDecodeSoftChannel::GetVolume(int)
{
    CPlaySdkWrapper* play = Play();
    return play ? int(play->GetVolume(Port())) : 0;
}

bool CDecodeSoftChannel::SetParam(int, int parameter, void* value)
{
    CPlaySdkWrapper* play = Play();
    return play && play->SetParam(Port(), uint32_t(parameter), value);
}

bool CDecodeSoftChannel::SetFileEndCallBack(int, void* callback, void* user)
{
    CPlaySdkWrapper* play = Play();
    // The callback arrives untyped, so the compiler cannot check it: it must really have the
    // signature of PLAYAPI_FileEndCallBack. The same holds for RigisterDrawFun and its own type.
    return play && play->SetFileEndCallBack(Port(), reinterpret_cast<PLAYAPI_FileEndCallBack>(callback),
                                            reinterpret_cast<uint64_t>(user));
}

bool CDecodeSoftChannel::SetNeedDecodePasswordCallbackFun(int, void* callback, void* user)
{
    CPlaySdkWrapper* play = Play();
    return play && play->SetNeedDecodePasswordCallbackFun(Port(), callback, user);
}

bool CDecodeSoftChannel::SetDecodeKey(const std::string& password)
{
    CPlaySdkWrapper* play = Play();
    // The key is passed as bytes with an explicit length, so it need not end in a zero.
    return play && play->SetDecodeKey(Port(), password.data(), uint32_t(password.size()));
}

bool CDecodeSoftChannel::RigisterDrawFun(int, void* callback, void* user)
{
    CPlaySdkWrapper* play = Play();
    return play && play->RigisterDrawFun(Port(), reinterpret_cast<PLAYAPI_DrawCallBack>(callback),
                                         reinterpret_cast<uint64_t>(user));
}

// OpenStream and OpenFile hand this function's address to the library, so its signature has to
// stay the one the library calls.
void CDecodeSoftChannel::DisplayCallback(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         uint64_t)
{
}

void CDecodeSoftChannel::FileRefCallback(uint32_t, uint64_t) {}

/*
 * Carries the video of one device channel from a vendor's network library into a decode slot,
 * which draws it in one or more windows. An open takes a slot, readies its decoder and only then
 * starts the stream; from there the library's callbacks push data through one input path whose
 * counter the stall check reads. A live stream and an instant playback share the same handle and
 * slot fields, and m_instant decides which callbacks are heard and how the stream is stopped.
 * Starting a playback closes live video first, and ending it opens live again with the saved
 * window and stream type. The libraries hold a bare pointer to the session, so its stream must be
 * stopped before it goes.
 */
#include "logic/CRealPlaySession.h"

#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/CGlobalContext.h"
#include "app/toolFuction.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CDeviceRef.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/IInstantPlaybackListener.h"
#include "logic/CSafeFileName.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"

namespace {

// The value of the library's position argument that marks the end of a playback.
constexpr uint32_t kPlaybackEnd = 0xFFFFFFFFu;
// The QueryInfo kind whose answer PlayTime reads as six integers, from year to second.
constexpr int kFrameTimeKind = 1;

uint32_t Now()
{
    return uint32_t(std::time(nullptr));
}

}  // namespace

// The progress worker and the library callbacks both keep this session's address, so a session
// must stay where it was built. The worker starts only with an instant playback.
CRealPlaySession::CRealPlaySession(uint32_t deviceId, uint32_t channel, const CLiveServices& services)
    : m_services(services), m_deviceId(deviceId), m_channel(channel),
      m_progress(kProgressMs, [this] { return ReportProgress(); })
{
}

// A stream still running is stopped first, since its callbacks would otherwise reach a destroyed
// object; then the worker, whose turns read the members.
CRealPlaySession::~CRealPlaySession()
{
    if (m_streamHandle)
        CloseVideo(0, 0, 0);
    m_progress.Stop();
}

// Looked up on each call by m_vendorId, so an open must set the vendor first. Reset puts it back
// to 0, which is itself a valid vendor number here.
CNetSdkWrapper* CRealPlaySession::NetSdk() const
{
    return m_services.Sdk()->GetNetSdk(m_vendorId);
}

CDecodeChannel* CRealPlaySession::Decoder() const
{
    return m_services.Decoders()->GetChannel(m_decodeIndex);
}

// For calls that need a decoder with an open stream: null when the slot has none, so callers test
// a single pointer.
CDecodeChannel* CRealPlaySession::OpenDecoder() const
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->StreamOpen ? decoder : nullptr;
}

// Uses the login handle, stream type and connect mode as the fields stand now. Without a library
// it returns 0 and leaves the error untouched.
int64_t CRealPlaySession::StartLiveStream(int32_t* error)
{
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return 0;
    return net->StartRealPlay(m_loginHandle, m_channel, m_streamType, m_connectMode, 0, &OnLiveData,
                              reinterpret_cast<uint64_t>(this), error);
}

int32_t CRealPlaySession::OpenVideo(uint64_t wndId, uint64_t nativeWnd, uint32_t, int32_t openKind)
{
    // Cleared before the stream starts, because OnLiveData discards packets while it is set.
    m_instant = 0;
    int slot = -1;
    // Taken at once: another session may be opening beside this one.
    if (m_services.Decoders()->TakeFreePort(&slot) != 0 || slot < 0)
        return kOpenFailed;
    // OpenOnSlot and the data callback both find the decoder through this index, so it is set
    // before either runs.
    m_decodeIndex = slot;
    const int32_t result = OpenOnSlot(wndId, nativeWnd, openKind);
    if (result != 0) {
        // Nothing of the open stays behind on the slot, which another window may take next.
        if (CDecodeChannel* decoder = Decoder()) {
            decoder->StopPlay(0, false);
            decoder->CloseStream(0);
            decoder->ClearDisplayWnds();
        }
        m_services.Decoders()->SetPortFree(slot, true);
        m_decodeIndex = -1;
    }
    toolFuction::DebugLog("-----CRealPlaySession::OpenVideo nRet=%d-----\n", result);
    return result;
}

// Returns 0 on success, and on failure leaves the clean-up to OpenVideo. The decoder is opened,
// given its window and set playing before the stream starts, as the library may deliver data at
// once.
int32_t CRealPlaySession::OpenOnSlot(uint64_t wndId, uint64_t nativeWnd, int32_t openKind)
{
    CDeviceRef device(m_deviceId);
    if (!device)
        return kOpenFailed;
    // Must come before the NetSdk check below, which picks the library by this number.
    m_vendorId = device->DevFac;
    m_loginHandle = device->LoginHandleNow();
    m_connectMode = uint32_t(device->NetMode);
    CDecodeChannel* decoder = Decoder();
    if (!NetSdk() || !decoder || !decoder->OpenStream(0, m_vendorId, true))
        return kOpenFailed;
    decoder->AddDisplayWnd(wndId, nativeWnd, openKind);
    if (!decoder->StartPlay(nativeWnd))
        return kOpenFailed;
    // Starts at -1 so that a library that reports no code still gives a failure. A code of 0
    // without a handle becomes kOpenFailed, as 0 would tell OpenVideo that the open succeeded.
    int32_t error = -1;
    const int64_t handle = StartLiveStream(&error);
    if (!handle)
        return error == 0 ? kOpenFailed : error;
    // Grants the new stream one quiet check before CheckStream calls it stalled.
    m_justOpened = true;
    m_streamHandle = handle;
    return 0;
}

// Works only while a stream is open, as the vendor number that picks the library is reset on
// close. Devices whose address has type index 0 are left alone.
void CRealPlaySession::NoteConnectMode()
{
    CDeviceRef device(m_deviceId);
    if (device && m_streamHandle && COrgDataStore::GetP2PTypeIndex(device->bIp) != 0)
        device->P2PConnectMode = NetSdk()->HS_GetConnectMode(device->Adress, uint32_t(device->Port),
                                                              reinterpret_cast<uint64_t>(device->PassWord));
}

void CRealPlaySession::CloseDecoder(CDecodeChannel* decoder, int32_t)
{
    decoder->StopPlay(0, false);
    decoder->CloseStream(0);
}

// A window id detaches that window and returns how many are left; the stream ends only with the
// last one. With two windows open, closing one returns 1 and the other plays on. An id of 0 closes
// everything at once, whatever windows remain.
int32_t CRealPlaySession::CloseVideo(uint64_t wndId, uint64_t nativeWnd, int32_t openKind)
{
    toolFuction::DebugLog("------CRealPlaySession::CloseVideo %d %d----\n", int(wndId), int(nativeWnd));
    CDecodeChannel* decoder = Decoder();
    if (wndId != 0) {
        toolFuction::DebugLog("------CRealPlaySession::CloseVideo----\n");
        if (!decoder)
            return 0;
        const int remaining = decoder->RemoveDisplayWnd(wndId, nativeWnd);
        if (remaining > 0)
            return remaining;
    }
    // An instant playback holds a playback handle: a live stop would leave it calling this session.
    if (CNetSdkWrapper* net = NetSdk(); net && m_streamHandle) {
        if (m_instant) {
            net->StopPlayback(m_streamHandle, 0, 0);
        } else {
            toolFuction::DebugLog("-----RealPlaySession::CloseVideo Kvxn_StopRealPlay-----\n");
            net->StopRealPlay(m_streamHandle, uint64_t(m_loginHandle), m_channel);
        }
    }
    m_instant = 0;
    if (decoder) {
        CloseDecoder(decoder, openKind);
        decoder->ClearDisplayWnds();
    }
    if (m_decodeIndex >= 0)
        m_services.Decoders()->SetPortFree(m_decodeIndex, true);
    Reset();
    return 0;
}

// Clears m_recording without noting a stop time, so a caller that needs one ends the recording
// first. The saved window and stream type are kept, because StartInstantPlayback closes the video
// after saving them and ReturnToLive needs them later.
void CRealPlaySession::Reset()
{
    m_streamHandle = 0;
    m_streamType = 0;
    m_loginHandle = 0;
    m_vendorId = 0;
    m_connectMode = 0;
    m_dataCounter = 0;
    m_counterAtCheck = 0;
    m_droppedAtCheck = 0;
    m_recording = false;
    m_stalled = false;
    m_decodeIndex = -1;
}

// Toggles between stream types 1 and 2; any other type, such as the 0 left by Reset, becomes 1.
// The decoder, its windows and a running recording stay in place when the new stream starts.
int32_t CRealPlaySession::SwitchStream(int, int)
{
    // During an instant playback there is no live stream to switch: live comes back with the other one.
    if (m_instant) {
        m_savedStreamType = m_savedStreamType == 1 ? 2 : 1;
        m_streamType = m_savedStreamType;
        return 0;
    }
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return 0;
    net->StopRealPlay(m_streamHandle, uint64_t(m_loginHandle), m_channel);
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return 0;
    m_streamType = m_streamType == 1 ? 2 : 1;
    int32_t error = 0;
    const int64_t handle = StartLiveStream(&error);
    if (handle) {
        m_streamHandle = handle;
        return 0;
    }
    // Ended here so that the stop time is kept: the close below would only clear the flag.
    if (m_recording) {
        decoder->StopDataRecord(0);
        m_recordStop = Now();
        m_recording = false;
    }
    // The old stream was stopped above; with a zero handle CloseVideo does not stop it a second
    // time.
    m_streamHandle = 0;
    CloseVideo(0, 0, 0);
    return error;
}

// Vendor 3, a device with the safe name Gate, channel 0 and .mp4 give 03_Gate_1_, then date and
// time, then .mp4. Channels count from 1 in the name, and the fixed-width time makes one channel's
// files sort by their start.
QString CRealPlaySession::MakeRecordFileName(int vendorId, const QString& deviceName, uint32_t channel,
                                         const QDateTime& when, const QString& extension)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::asprintf("%02d_", vendorId) + CSafeFileName::SafePart(deviceName) + QLatin1Char('_') +
           QString::number(channel + 1) + QLatin1Char('_') +
           QString::asprintf("%04d%02d%02d_%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second()) +
           extension;
}

bool CRealPlaySession::StartRecord(uint32_t format)
{
    // The value 0xFFFFFFFF means no choice: the format of the previous recording is used again.
    if (format != 0xFFFFFFFFu)
        m_recordFormat = format;
    const QDateTime now = QDateTime::currentDateTime();
    m_recordFolder = m_services.Context()->HandleRecordPath;
    QDir().mkpath(m_recordFolder);
    CDeviceRef device(m_deviceId);
    if (!device)
        return false;
    QString extension = m_recordFormat == 1 ? QStringLiteral(".avi")
                      : m_recordFormat == 2 ? QStringLiteral(".mp4") : QStringLiteral(".h264");
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return false;
    int passedFormat = int(m_recordFormat);
    // Only the raw format changes for an H.265 stream; .avi and .mp4 keep their extension and
    // their number.
    if (decoder->GetH265() && extension == QLatin1String(".h264")) {
        extension = QStringLiteral(".h265");
        passedFormat = 0;
    }
    const QString name =
        MakeRecordFileName(m_vendorId, QString::fromUtf8(device->DevName), m_channel, now, extension);
    // The returned path is the one to use from here on, as the reserved name need not equal the
    // one asked for.
    const QString path = CSafeFileName::ReserveInside(m_recordFolder, name);
    if (path.isEmpty())
        return false;
    m_recording = decoder->StartDataRecord(0, path.toUtf8().constData(), passedFormat);
    if (m_recording) {
        // Name and start time are set only when the recording runs; the start is the same moment
        // that stands in the file name.
        m_recordFile = QFileInfo(path).fileName();
        m_recordStart = uint32_t(now.toSecsSinceEpoch());
    } else {
        // Gives the name back, since no recording will fill the file.
        CSafeFileName::DropReserved(path);
    }
    return m_recording;
}

// True while the running recording has data held back in the decoder; false when nothing is being
// recorded.
bool CRealPlaySession::RecordWaitsForNextFile()
{
    CDecodeChannel* decoder = m_recording ? Decoder() : nullptr;
    return decoder && decoder->GetBufferValue(0, PLAYAPI_BUF_RECORD_HELD) > 0;
}

void CRealPlaySession::StopRecord()
{
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return;
    m_recording = false;
    m_recordStop = Now();
    decoder->StopDataRecord(0);
}

// Live packets that arrive during an instant playback are answered as accepted but dropped, so the
// two streams never mix in one decoder.
int CRealPlaySession::OnLiveData(int64_t, uint32_t dataType, const void* data, uint32_t length, uint64_t user)
{
    auto* session = reinterpret_cast<CRealPlaySession*>(user);
    if (session && session->m_instant)
        return 1;
    return session && session->InputData(data, length, dataType) ? 1 : 0;
}

void CRealPlaySession::OnInstantData(int64_t, uint32_t dataType, const uint8_t* data, uint32_t length, void* user)
{
    auto* session = static_cast<CRealPlaySession*>(user);
    if (session && session->m_instant)
        session->InputData(data, length, dataType);
}

// Only tells the listener, with position -1; stopping the playback and returning to live is left
// to StopInstantPlayback. Other positions are ignored here because ReportProgress works out its
// own.
void CRealPlaySession::OnInstantEnd(int64_t handle, uint32_t, uint32_t current, void* user)
{
    auto* session = static_cast<CRealPlaySession*>(user);
    // The end of a playback that a seek has replaced is not the end of this one.
    if (!session || current != kPlaybackEnd || !session->m_instant || handle != session->m_streamHandle)
        return;
    if (IInstantPlaybackListener* listener = session->m_listener)
        listener->OnInstantProgress(session->m_deviceId, session->m_channel, -1, 0);
}

// Without a decoder the packet is dropped and reported as accepted. The counter rises before
// decoding, so CheckStream sees arriving data even when the decoder refuses it.
bool CRealPlaySession::InputData(const void* data, uint32_t length, uint32_t dataType)
{
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return true;
    ++m_dataCounter;
    return decoder->InputData(0, data, int(length), int(dataType));
}

// Answers 1 when the stream has just stalled, 2 when it has just recovered and 0 when nothing
// changed. A new stream that gets no data gives 0, then 1, then 0 at each further check, and 2 at
// the first check after data arrives.
int32_t CRealPlaySession::CheckStream()
{
    const uint32_t counter = m_dataCounter.load();
    int32_t answer = 0;
    if (m_stalled) {
        if (counter != m_counterAtCheck) {
            m_stalled = false;
            answer = 2;
        }
    } else if (counter == m_counterAtCheck) {
        if (m_justOpened) {
            m_justOpened = false;
            return 0;
        }
        m_stalled = true;
        answer = 1;
    }
    m_counterAtCheck = counter;
    return answer;
}

// Compares the decoder's running total with the last check: 3 then 5 is a new loss, 5 then 5 is
// not. A closed decoder counts as 0, so the next stream is measured from a fresh start.
bool CRealPlaySession::CheckPictures()
{
    CDecodeChannel* decoder = OpenDecoder();
    const int dropped = decoder ? decoder->GetBufferValue(0, PLAYAPI_BUF_VIDEO_DROPPED) : 0;
    const bool more = dropped > m_droppedAtCheck;
    m_droppedAtCheck = dropped;
    return more;
}

bool CRealPlaySession::AddDisplayWnd(uint64_t wndId, uint64_t nativeWnd, int kind)
{
    CDecodeChannel* decoder = OpenDecoder();
    return decoder && decoder->AddDisplayWnd(wndId, nativeWnd, kind);
}

bool CRealPlaySession::HasDisplayWnd(uint64_t wndId)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->HasDisplayWnd(wndId);
}

int CRealPlaySession::GetDisplayWndCount()
{
    CDecodeChannel* decoder = Decoder();
    return decoder ? decoder->GetDisplayWndCount() : 0;
}

// The new window is added before the old one goes, so a single window counts 1, 2, 1 and never 0.
// An id of 0 skips its half of the move.
void CRealPlaySession::MoveDisplayWnd(uint64_t oldId, uint64_t oldWnd, uint64_t newId, uint64_t newWnd)
{
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return;
    if (newId)
        decoder->AddDisplayWnd(newId, newWnd, 4);
    if (oldId)
        decoder->RemoveDisplayWnd(oldId, oldWnd);
}

// True means the decoder was open and got the widget, not that it found the window.
bool CRealPlaySession::SetWndWidget(uint64_t wndId, uint64_t widget)
{
    CDecodeChannel* decoder = OpenDecoder();
    if (!decoder)
        return false;
    decoder->SetWndWidget(wndId, widget);
    return true;
}

bool CRealPlaySession::SetColor(uint32_t brightness, uint32_t contrast, uint32_t saturation, uint32_t hue)
{
    CDecodeChannel* decoder = OpenDecoder();
    return decoder && decoder->SetColor(0, int(brightness), int(contrast), int(saturation), int(hue));
}

bool CRealPlaySession::GetColor(uint32_t* brightness, uint32_t* contrast, uint32_t* saturation, uint32_t* hue)
{
    CDecodeChannel* decoder = OpenDecoder();
    // The casts are allowed by the language, as int and unsigned int may refer to the same object.
    return decoder && decoder->GetColor(0, reinterpret_cast<int*>(brightness), reinterpret_cast<int*>(contrast),
                                        reinterpret_cast<int*>(saturation), reinterpret_cast<int*>(hue));
}

bool CRealPlaySession::CatchPic(const char* utf8Path, int pictureFormat)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->CatchPic(0, utf8Path, pictureFormat);
}

// Maps levels 0 to 10 onto the decoder's 16-bit range: level 10 gives 65530.
bool CRealPlaySession::SetVolume(uint32_t level)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->SetVolume(0, int(level * 6553));
}

bool CRealPlaySession::GetVolume(uint32_t* level)
{
    CDecodeChannel* decoder = Decoder();
    if (!decoder || !level)
        return false;
    const uint32_t raw = uint32_t(decoder->GetVolume(0)) & 0xFFFF;
    // The division rounds down: level 5 was set as 32765, which gives 4 here, and the step below
    // brings it back to 5. A full 65535 gives 10 directly and gets no step.
    uint32_t value = raw * 10 / 65535;
    if (value < 10)
        value += 1;
    *level = value;
    return true;
}

// A quiet open only plays the sound locally. Otherwise vendors 0 and 15 are also asked to send
// audio, and their answer becomes the result.
bool CRealPlaySession::OpenSound(bool quiet)
{
    CDecodeChannel* decoder = Decoder();
    if (!decoder)
        return false;
    const bool played = decoder->PlaySound(0);
    CNetSdkWrapper* net = NetSdk();
    if (played && !quiet && (m_vendorId == 0 || m_vendorId == 15) && net)
        return net->AudioEnableSend(m_streamHandle, 1) != 0;
    return played;
}

bool CRealPlaySession::CloseSound()
{
    // Every vendor's channel stops its sound; only vendors 0 and 15 also carry audio in the stream.
    CDecodeChannel* decoder = Decoder();
    const bool stopped = decoder && decoder->StopSoundShare(0);
    CNetSdkWrapper* net = NetSdk();
    if ((m_vendorId == 0 || m_vendorId == 15) && net)
        return net->AudioEnableSend(m_streamHandle, 0) != 0;
    return stopped;
}

bool CRealPlaySession::RectangleRegion(uint64_t wndId, QPoint from, QPoint to)
{
    CDecodeChannel* decoder = OpenDecoder();
    return decoder && decoder->RectangleRegion(wndId, from, to);
}

bool CRealPlaySession::SetDisplayRange(uint64_t window, QPoint from, QPoint to, bool enable, QPoint wndSize)
{
    CDecodeChannel* decoder = OpenDecoder();
    if (!decoder)
        return false;
    decoder->SetDisplayRange(window, from, to, enable, wndSize);
    return true;
}

// The rule passes through unread, as do the line and the record below; their layout is between the
// caller and the decoder.
bool CRealPlaySession::SetPEARule(uint64_t wndId, int channel, const void* rule)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->SetPEARule(wndId, channel, rule);
}

bool CRealPlaySession::SetAnalysiLine(uint64_t wndId, int channel, const void* line)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->SetAnalysiLine(wndId, channel, line);
}

bool CRealPlaySession::SetHum(uint64_t wndId, int channel, const void* record)
{
    CDecodeChannel* decoder = Decoder();
    return decoder && decoder->SetHum(wndId, channel, record);
}

// ---- instant playback -------------------------------------------------------------------------

int64_t CRealPlaySession::StartInstantStream(int64_t loginHandle, uint32_t from, uint32_t to, uint64_t nativeWnd)
{
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return 0;
    return net->PlaybackByTime(loginHandle, m_channel, from, to, reinterpret_cast<void*>(&OnInstantEnd),
                               reinterpret_cast<void*>(&OnInstantData), reinterpret_cast<uint64_t>(this),
                               uint32_t(nativeWnd), 0);
}

// Swaps live video for the last ReplayTime minutes of recording and returns the playback handle,
// or 0. When the library refuses the playback, live video is opened again.
int64_t CRealPlaySession::StartInstantPlayback(uint64_t wndId, uint64_t nativeWnd, IInstantPlaybackListener* listener)
{
    m_listener = listener;
    m_savedWndId = wndId;
    m_savedNativeWnd = nativeWnd;
    // A second start while one runs keeps the live stream type saved by the first.
    if (!m_instant)
        m_savedStreamType = m_streamType;
    // Resets m_streamType, hence the save above. As m_instant is still set, a playback already
    // running is stopped as a playback.
    CloseVideo(0, 0, 0);
    int slot = -1;
    if (m_services.Decoders()->GetFreePort(&slot) != 0 || slot < 0)
        return 0;
    m_decodeIndex = slot;
    {
        CDeviceRef device(m_deviceId);
        if (!device)
            return 0;
        m_vendorId = device->DevFac;
        m_loginHandle = device->LoginHandleNow();
    }
    CDecodeChannel* decoder = Decoder();
    if (!NetSdk() || !decoder)
        return 0;
    decoder->AddDisplayWnd(wndId, nativeWnd, 0);
    if (!decoder->OpenStream(0, m_vendorId, false) || !decoder->StartPlay(nativeWnd)) {
        // The window stays without video; the decode channel keeps nothing of it.
        decoder->CloseStream(0);
        decoder->ClearDisplayWnds();
        m_decodeIndex = -1;
        return 0;
    }
    const uint32_t now = Now();
    // ReplayTime is in minutes: 5 at second 10000 starts the playback at 9700.
    const uint32_t from = now - uint32_t(m_services.Context()->ReplayTime) * 60u;
    // Set first: the library may deliver data before it answers.
    m_instantStart = from;
    m_instantEnd = now;
    m_instant = 1;
    const int64_t handle = StartInstantStream(m_loginHandle, from, now, nativeWnd);
    if (handle == 0) {
        ReturnToLive(decoder);
        return 0;
    }
    m_streamHandle = handle;
    m_services.Decoders()->SetPortFree(slot, false);
    m_progress.Start();   // runs while the instant playback does
    return handle;
}

// Needs the playback stopped already, as it drops the handle without telling the library. Clearing
// m_instant first makes OnInstantData ignore late packets while the decoder closes.
void CRealPlaySession::ReturnToLive(CDecodeChannel* decoder)
{
    m_instant = 0;
    if (decoder) {
        CloseDecoder(decoder, 0);
        decoder->ClearDisplayWnds();
    }
    if (m_decodeIndex >= 0)
        m_services.Decoders()->SetPortFree(m_decodeIndex, true);
    m_streamHandle = 0;
    m_decodeIndex = -1;
    // OpenVideo takes no stream type from its caller's arguments, so the field must hold the live
    // type before the call.
    m_streamType = m_savedStreamType;
    OpenVideo(m_savedWndId, m_savedNativeWnd, 1, 0);
}

bool CRealPlaySession::StopInstantPlayback()
{
    if (!m_instant)
        return false;
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return false;
    const bool stopped = net->StopPlayback(m_streamHandle, 0, 0);
    // Live video returns even when the library refused the stop; the result speaks only of the
    // stop.
    ReturnToLive(Decoder());
    return stopped;
}

// The library goes first, and the decoder follows only if it agreed, so the two do not drift apart
// on a refusal.
bool CRealPlaySession::PauseInstantPlayback(bool pause)
{
    CNetSdkWrapper* net = NetSdk();
    if (!m_streamHandle || !net)
        return false;
    const bool paused = net->PausePlayback(m_streamHandle, 0, 0, pause ? 1 : 0);
    CDecodeChannel* decoder = Decoder();
    if (paused && decoder)
        return decoder->PlayPause(0, pause);
    return paused;
}

bool CRealPlaySession::SeekInstantPlayback(uint32_t perMille)
{
    CNetSdkWrapper* net = NetSdk();
    if (!m_streamHandle || !net)
        return false;
    const uint32_t start = m_instantStart;
    const uint32_t end = m_instantEnd;
    // A playback from 1000 to 1600 with perMille 500 restarts at 1300. The stored start and end
    // are not changed, so progress is still measured over the whole range.
    const uint32_t from = start + (end - start) * perMille / 1000u;
    if (!net->StopPlayback(m_streamHandle, 0, 0))
        return false;
    CDeviceRef device(m_deviceId);
    if (!device)
        return false;
    if (const int64_t handle = StartInstantStream(device->LoginHandleNow(), from, end, 0))
        m_streamHandle = handle;
    return false;
}

// The time of the current picture in seconds since 1970, taken as local time; 0 stands for
// unknown.
uint32_t CRealPlaySession::PlayTime() const
{
    CDecodeChannel* decoder = OpenDecoder();
    int32_t parts[6] = {};
    int returned = 0;
    if (!decoder || !decoder->QueryInfo(0, kFrameTimeKind, parts, int(sizeof parts), &returned))
        return 0;
    // A year before 1971 or a zero month or day means the frame carries no usable time.
    if (parts[0] < 1971 || parts[1] == 0 || parts[2] == 0)
        return 0;
    const QDateTime local(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5]));
    return local.isValid() ? uint32_t(local.toSecsSinceEpoch()) : 0;
}

// Returns false once no instant playback runs; a turn with nothing to report still returns true.
bool CRealPlaySession::ReportProgress()
{
    const uint32_t start = m_instantStart;
    const uint32_t end = m_instantEnd;
    if (!m_instant || start == 0 || end <= start)
        return m_instant != 0;
    const uint32_t time = PlayTime();
    IInstantPlaybackListener* listener = m_listener;
    // An unknown time of 0 fails the first test. From 1000 to 1600, a time of 1150 reports 250;
    // the strict bounds keep the position between 0 and 999, and the 64-bit product cannot
    // overflow on long ranges.
    if (time > start && time < end && listener && m_instant)
        listener->OnInstantProgress(m_deviceId, m_channel, int32_t(uint64_t(time - start) * 1000u / (end - start)),
                                    time);
    return true;
}

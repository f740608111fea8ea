/*
 * Start reserves a file name, opens the play port on that file and then opens the device stream,
 * whose callback feeds the port. Stop takes these down from the stream onwards and indexes a file
 * that has content. The stream handle tells whether a recording runs, while the atomic flag tells
 * the callback whether the port accepts data.
 */
#include "CChannelRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstring>

#include "logic/CSafeFileName.h"
#include "kxsdk/KXSDK.h"
#include "playapi/KX_PlayApiSdk.h"
#include "store/CRecordIndexDB.h"
#include "store/RecordFileInfo.h"

namespace {

constexpr uint32_t kStreamBuffer = 4 * 1024 * 1024;
constexpr uint32_t kRealTimeMode = 0;

// Cuts the text to size - 1 bytes and always terminates it. The size must be at least 1, since 0
// would wrap around in the subtraction.
void CopyText(char* field, size_t size, const QByteArray& text)
{
    const size_t n = std::min(size - 1, size_t(text.size()));
    std::memcpy(field, text.constData(), n);
    field[n] = 0;
}

}  // namespace

CChannelRecorder::CChannelRecorder(const DEVICE_INFO& device, int channelNo, uint32_t playPort)
    : m_device(device), m_channelNo(channelNo), m_playPort(playPort)
{
}

// After Stop both conditions are false and nothing happens here. Otherwise the stream and port are
// closed, but the file is not indexed.
CChannelRecorder::~CChannelRecorder()
{
    if (m_stream)
        Kvxn_StopRealPlay(m_stream, 0, 0);
    if (m_open.exchange(false)) {
        PlayApi_StopDataRecord(m_playPort);
        PlayApi_CloseStream(m_playPort);
    }
}

QString CChannelRecorder::FileName(const QString& deviceName, int channelNo, const QDateTime& start)
{
    return QStringLiteral("00_") + CSafeFileName::SafePart(deviceName) + QLatin1Char('_') +
           QString::number(channelNo + 1) + QLatin1Char('_') +
           start.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".mp4");
}

CChannelRecorder::Failure CChannelRecorder::Start(int64_t loginHandle, const QString& folder, QString* error,
                                                  int* code)
{
    // A running recording is left as it is and reported as success, so changing to a new file
    // needs Stop first.
    if (m_stream)
        return Failure::None;
    const QDateTime now = QDateTime::currentDateTime();
    QDir().mkpath(folder);
    m_path = CSafeFileName::ReserveInside(folder, FileName(QString::fromUtf8(m_device.DevName), m_channelNo, now));
    if (m_path.isEmpty()) {
        *error = QStringLiteral("no file name in %1").arg(folder);
        return Failure::File;
    }
    PlayApi_SetStreamOpenMode(m_playPort, kRealTimeMode);
    // A failure of either call ends in the same cleanup, which also gives the reserved name back.
    if (!PlayApi_OpenStream(m_playPort, nullptr, 0, kStreamBuffer) ||
        !PlayApi_StartDataRecord(m_playPort, m_path.toUtf8().constData(), PLAYAPI_RECORD_MP4)) {
        PlayApi_CloseStream(m_playPort);
        CSafeFileName::DropReserved(m_path);
        *error = QStringLiteral("the play port %1 cannot record %2").arg(m_playPort).arg(m_path);
        return Failure::File;
    }
    // Set before the stream is requested, because frames may arrive before that call returns and
    // the callback discards them while the flag is false.
    m_open = true;
    int32_t streamError = 0;
    m_stream = Kvxn_StartRealPlay(loginHandle, uint32_t(m_channelNo), 0, 0, 0, &CChannelRecorder::OnLiveData,
                                  reinterpret_cast<uint64_t>(this), &streamError);
    if (!m_stream) {
        m_open = false;
        PlayApi_StopDataRecord(m_playPort);
        PlayApi_CloseStream(m_playPort);
        QFile::remove(m_path);
        CSafeFileName::DropReserved(m_path);
        *error = QStringLiteral("the stream of channel %1 does not open (error %2)").arg(m_channelNo + 1).arg(streamError);
        *code = streamError;
        return Failure::Stream;
    }
    // Taken from the same moment as the time in the file name, so index and name agree.
    m_startTime = uint32_t(now.toSecsSinceEpoch());
    return Failure::None;
}

void CChannelRecorder::Stop(CRecordIndexDB& index)
{
    if (!m_stream)
        return;
    // The stream first: no frame reaches the port once its file is closed.
    Kvxn_StopRealPlay(m_stream, 0, 0);
    // Clearing the handle makes Recording() false and a second Stop do nothing.
    m_stream = 0;
    m_open = false;
    PlayApi_StopDataRecord(m_playPort);
    PlayApi_CloseStream(m_playPort);
    CSafeFileName::DropReserved(m_path);
    const QFileInfo file(m_path);
    // A recording that received no data leaves no file and no index entry.
    if (!file.exists() || file.size() == 0) {
        QFile::remove(m_path);
        return;
    }
    RECORD_FILE_INFO record{};
    record.devID = m_device.ID;
    record.bLocal = 1;
    record.recordType = kTimeRecordType;
    record.channelNo = uint8_t(m_channelNo & 0xFF);
    record.startTime = m_startTime;
    record.endTime = uint32_t(QDateTime::currentSecsSinceEpoch());
    CopyText(record.filePath, sizeof(record.filePath), m_path.toUtf8());
    // Whole units of 1024 bytes, rounded down: 1536 bytes give 1.
    record.fileSize = int32_t(file.size() / 1024);
    CopyText(record.ip, 64, QByteArray(m_device.Adress));
    index.Insert(record);
}

// The stream hands back the object pointer given in Start, so the recorder must stay at its
// address until the stream is stopped.
int CChannelRecorder::OnLiveData(int64_t, uint32_t, const void* data, uint32_t length, uint64_t user)
{
    auto* self = reinterpret_cast<CChannelRecorder*>(user);
    if (self->m_open)
        PlayApi_InputData(self->m_playPort, data, length, 0);
    return 1;
}

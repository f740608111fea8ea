/*
 * Turn compares what the plan, the events and the disk ask for with what the recorders are doing,
 * and opens or closes files to match. The timer, commands, restarts and newly begun events lead
 * into it, so the decision to open a file is made in one place. LoadPlan builds the recorders that
 * Turn walks, and the files must be closed before it runs, because it destroys the old recorders
 * and logs out their devices. Failures gather in m_failing and m_unknown, which Report writes out
 * when they change. State is touched on the program's thread; the library's callback only queues a
 * copy of its data.
 */
#include "CTornavel.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <algorithm>

#include "kxsdk/ClientRecords.h"
#include "kxsdk/KXSDK.h"
#include "platform/Platform.h"

namespace {

constexpr int kTurnMs = 1000;
constexpr qint64 kLoginRetrySeconds = 10;
// The library's event callback, and its alarm types of a motion and of an alarm input.
constexpr uint32_t kEventCallback = 0;
constexpr uint32_t kMotionAlarm = 1;
constexpr uint32_t kSensorAlarm = 0;

using Reason = CBackupProgramReport::Reason;
using Unrecorded = CBackupProgramReport::Unrecorded;

bool SameChannel(const Unrecorded& u, int deviceId, int channelNo)
{
    return u.deviceId == deviceId && u.channelNo == channelNo;
}

}  // namespace

CTornavel::CTornavel(const Options& options, QObject* parent)
    : QObject(parent), m_options(options), m_running(options.timeRecord)
{
    m_log.setFileName(QDir(options.orgFolder).filePath(QStringLiteral("tornavel.log")));
    m_log.open(QIODevice::Append | QIODevice::Text);
    // Nothing can be logged before the two lines above have opened the file.
    Log(QStringLiteral("started for %1, %2").arg(options.user, m_running ? "running" : "paused"));
    if (!m_index.OpenFile(QDir(options.orgFolder).filePath(QStringLiteral("StoryageInfo.db"))))
        Log(QStringLiteral("the record index cannot be opened"));
    m_index.CreateTable(CRecordIndexDB::kTimeRecord);
    LoadPlan();
    connect(&m_turns, &QTimer::timeout, this, &CTornavel::Turn);
    m_turns.start(kTurnMs);
    m_lateRestart.setSingleShot(true);
    connect(&m_lateRestart, &QTimer::timeout, this, &CTornavel::Restart);
    // Registered before the first Turn, which makes the first logins, so the callback is already
    // in place when devices are logged in.
    Kvxn_SetMessageCallback(kEventCallback, reinterpret_cast<void*>(&CTornavel::OnDeviceEvent),
                            reinterpret_cast<uint64_t>(this));
    // Starts recording at once instead of one timer interval later.
    Turn();
}

CTornavel::~CTornavel()
{
    // The callback holds a raw pointer to this object, so it is taken back before anything is torn
    // down. Files are closed next, while their logins still exist, and the logins go last.
    Kvxn_SetMessageCallback(kEventCallback, nullptr, 0);
    StopAll();
    LogoutAll();
    CBackupProgramReport::Remove(m_options.orgFolder);
    Log(QStringLiteral("ended"));
}

void CTornavel::Log(const QString& text)
{
    // Without a log file the text is dropped and the program goes on.
    if (!m_log.isOpen())
        return;
    // Checked before writing, so the new line lands in the fresh file.
    if (m_log.size() >= m_options.logLimit)
        RotateLog();
    QTextStream out(&m_log);
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << text << '\n';
    // Flushed per line, so that the text is in the file even if the program dies, and the size
    // test above counts it.
    out.flush();
}

void CTornavel::RotateLog()
{
    const QString path = m_log.fileName();
    m_log.close();
    // QFile::rename does not overwrite an existing file, so the older log has to go first.
    QFile::remove(path + QStringLiteral(".1"));
    QFile::rename(path, path + QStringLiteral(".1"));
    // Append mode keeps the old text if the rename did not work.
    m_log.open(QIODevice::Append | QIODevice::Text);
}

QByteArray CTornavel::Command(const QByteArray& line)
{
    if (line == "qprocess::start" || line == "qprocess::resum") {
        m_running = true;
        Log(QStringLiteral("resumed"));
        // Applied before the answer is returned: files due now are tried before the client hears
        // back.
        Turn();
        return "qprocess::start";
    }
    if (line == "qprocess::pause") {
        m_running = false;
        Log(QStringLiteral("paused"));
        Turn();
        return "qprocess::pause";
    }
    if (line == "qprocess::restart") {
        // A burst of restarts is one restart once the burst has settled: no file is split more than
        // once a second, however many come.
        if (m_sinceRestart.isValid() && m_sinceRestart.elapsed() < kRestartGapMs) {
            ++m_restartsTakenAsOne;
            // With restarts at 0, 300 and 500 ms, the first runs at once, the second starts the
            // timer with the remaining 700 ms, and the third is only counted because the timer is
            // already active. One restart then follows at about 1000 ms.
            if (!m_lateRestart.isActive())
                m_lateRestart.start(int(kRestartGapMs - m_sinceRestart.elapsed()));
        } else {
            Restart();
        }
        return "qprocess::restart";
    }
    if (line == "qprocess::status")
        return m_running ? "qprocess::start" : "qprocess::pause";
    if (line == "qprocess::quite") {
        Log(QStringLiteral("told to quit"));
        Quit();
        return "qprocess::quite";
    }
    Log(QStringLiteral("unknown command ignored"));
    return QByteArray();
}

void CTornavel::Quit()
{
    // No turn may open a file again before the program is gone.
    m_turns.stop();
    m_lateRestart.stop();
    // A queued device event can still call Turn after the timers stop; with m_running false it
    // finds no wanted types and opens nothing.
    m_running = false;
    StopAll();
    Report();
    emit quitRequested();
}

void CTornavel::Restart()
{
    if (m_restartsTakenAsOne > 0)
        Log(QStringLiteral("restarting with the saved plan (%1 more restarts taken as one)").arg(m_restartsTakenAsOne));
    else
        Log(QStringLiteral("restarting with the saved plan"));
    m_restartsTakenAsOne = 0;
    m_sinceRestart.start();
    // Must come before LoadPlan: Stop needs the recorders that LoadPlan destroys, and gets the
    // index to work with.
    StopAll();
    LoadPlan();
    Turn();
}

void CTornavel::LoadPlan()
{
    m_plan.Load(m_options.orgFolder);
    m_devices.Load(m_options.orgFolder);
    // Keyed by recorder address, so it is emptied together with the recorders; a new recorder at a
    // reused address would otherwise inherit an old error and its first failure would go unlogged.
    m_lastErrors.clear();
    m_recorders.clear();
    m_unknown.clear();
    m_failing.clear();
    // A device that is not there any more is logged in again once it is.
    LogoutAll();
    // Forgets the waiting times too, so the next Turn tries each needed device at once, perhaps
    // with changed login data.
    m_loginRetry.clear();
    uint32_t port = 0;
    for (const CBackupPlan::Channel& channel : m_plan.Channels()) {
        const DEVICE_INFO* device = m_devices.Find(channel.deviceId);
        if (!device) {
            Log(QStringLiteral("device %1 of the plan is unknown").arg(channel.deviceId));
            m_unknown.push_back({channel.deviceId, channel.channelNo, Reason::UnknownDevice, 0});
            continue;
        }
        // The number counts only channels whose device is known: if the second of three channels
        // is unknown, the others get 0 and 1.
        m_recorders.push_back(std::make_unique<CChannelRecorder>(*device, channel.channelNo, port++));
    }
    Log(QStringLiteral("plan: %1 channels, %2 periods; %3 devices, %4 handed over by the client")
            .arg(m_recorders.size())
            .arg(m_plan.Periods().size())
            .arg(m_devices.Count())
            .arg(m_devices.HandedOver()));
    Report();
}

// Returns the open login of the device or makes one, shared by all its channels; 0 means there is
// none now. Failed logins are spaced out because Turn asks again every second for every channel of
// the device.
int64_t CTornavel::LoginOf(const DEVICE_INFO& device)
{
    const auto known = m_logins.find(device.ID);
    if (known != m_logins.end())
        return known->second;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // After a failure at second 100 the device is left alone until 110. The error stays in
    // m_loginErrors meanwhile, so Turn can still report it.
    if (m_loginRetry.count(device.ID) && now < m_loginRetry[device.ID])
        return 0;
    kxsdk::LoginInfoRecord info{};
    int32_t error = 0;
    const int64_t handle = Kvxn_LoginDevice(device.Adress, uint32_t(device.Port), device.UserName, device.PassWord,
                                            &info, &error, 0);
    if (!handle) {
        m_loginRetry[device.ID] = now + kLoginRetrySeconds;
        m_loginErrors[device.ID] = error;
        Log(QStringLiteral("login to %1 failed (error %2)").arg(QString::fromUtf8(device.DevName)).arg(error));
        return 0;
    }
    m_loginRetry.erase(device.ID);
    m_loginErrors.erase(device.ID);
    m_logins[device.ID] = handle;
    Log(QStringLiteral("logged in to %1").arg(QString::fromUtf8(device.DevName)));
    return handle;
}

void CTornavel::LogoutAll()
{
    for (const auto& [id, handle] : m_logins)
        Kvxn_Logout(handle);
    m_logins.clear();
}

void CTornavel::StopAll()
{
    for (auto& recorder : m_recorders)
        if (recorder->Recording()) {
            // The recorder's path is still read after Stop, for the log line.
            recorder->Stop(m_index);
            Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
        }
}

void CTornavel::Unrecordable(const CChannelRecorder& recorder, Reason reason, int code)
{
    // Drops the channel's earlier entry first, so a channel failing turn after turn is listed
    // once, with its latest reason.
    Recordable(recorder);
    m_failing.push_back({recorder.DeviceId(), recorder.ChannelNo(), reason, code});
}

void CTornavel::Recordable(const CChannelRecorder& recorder)
{
    m_failing.erase(std::remove_if(m_failing.begin(), m_failing.end(),
                                   [&](const Unrecorded& u) {
                                       return SameChannel(u, recorder.DeviceId(), recorder.ChannelNo());
                                   }),
                    m_failing.end());
}

void CTornavel::Report()
{
    CBackupProgramReport report;
    report.running = m_running;
    report.unrecorded = m_unknown;
    report.unrecorded.insert(report.unrecorded.end(), m_failing.begin(), m_failing.end());
    // Turn calls this every second, so an unchanged report is not written again. m_reported lets
    // the first one through even if it equals a default report.
    if (m_reported && report == m_lastReport)
        return;
    if (!report.Write(m_options.orgFolder)) {
        Log(QStringLiteral("the report for the client cannot be written"));
        return;
    }
    // Remembered only after a successful write, so a failed one is tried again at the next call.
    m_lastReport = report;
    m_reported = true;
}

int CTornavel::OnDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* states, uint32_t length,
                             uint64_t user)
{
    if (alarmType != kMotionAlarm && alarmType != kSensorAlarm)
        return 0;
    auto* self = reinterpret_cast<CTornavel*>(user);
    // Copied here because the queued call runs after this function has returned, when the
    // library's buffer may be gone. Null states give an empty array, which changes no channel.
    const QByteArray copy(static_cast<const char*>(states), states ? int(length) : 0);
    QMetaObject::invokeMethod(
        self, [self, loginHandle, alarmType, copy] { self->TakeEvent(loginHandle, alarmType, copy); },
        Qt::QueuedConnection);
    return 0;
}

void CTornavel::TakeEvent(int64_t loginHandle, uint32_t alarmType, const QByteArray& states)
{
    int deviceId = -1;
    for (const auto& [id, handle] : m_logins)
        if (handle == loginHandle)
            deviceId = id;
    // The event was queued under a login that has since been closed, for example by a restart.
    if (deviceId < 0)
        return;
    const int type = alarmType == kMotionAlarm ? CBackupPlan::kMotion : CBackupPlan::kAlarm;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool began = false;
    // One byte per channel, counted from 0: bytes 0, 1, 0 mean channel 1 is active, logged as
    // channel 2. Only changes are handled, so a repeated state does not move startMs.
    for (int channel = 0; channel < states.size(); ++channel) {
        Event& event = m_events[{deviceId, type, channel}];
        const bool active = states[channel] != 0;
        if (active == event.active)
            continue;
        event.active = active;
        if (active) {
            event.startMs = now;
            began = true;
        }
        Log(QStringLiteral("%1 of device %2, channel %3 %4")
                .arg(type == CBackupPlan::kMotion ? "motion" : "alarm input")
                .arg(deviceId)
                .arg(channel + 1)
                .arg(active ? "begins" : "ends"));
    }
    // Only a beginning needs a quick reaction; an end is picked up by the next timed turn.
    if (began)
        Turn();
}

bool CTornavel::EventLasts(int deviceId, int channelNo, int type, qint64 nowMs) const
{
    const auto found = m_events.find({deviceId, type, channelNo});
    if (found == m_events.end())
        return false;
    // The link time counts from the beginning of the event, not its end. With 2 link minutes, an
    // event of 30 s keeps the channel wanted for 120 s, and one of 5 minutes for its whole 5
    // minutes. An entry that was never active has startMs 0, which is far too long ago to count.
    return found->second.active || nowMs - found->second.startMs < qint64(m_plan.LinkMinutes()) * 60000;
}

bool CTornavel::Wanted(const CChannelRecorder& recorder, int types, qint64 nowMs) const
{
    if (types & CBackupPlan::kRegular)
        return true;
    for (int type : {CBackupPlan::kMotion, CBackupPlan::kAlarm})
        if ((types & type) && EventLasts(recorder.DeviceId(), recorder.ChannelNo(), type, nowMs))
            return true;
    return false;
}

bool CTornavel::MakeRoom()
{
    QDir().mkpath(m_options.recordFolder);
    // A bounded number of removals a turn; the next turn goes on.
    for (int removed = 0; removed < 20; ++removed) {
        uint64_t free = 0;
        // If the free space cannot be read, the disk counts as having room, so recording goes on
        // and nothing is removed.
        if (!platform::GetDiskFreeSpace(m_options.recordFolder.toStdString(), &free) || qint64(free) >= kLeastFreeBytes)
            return true;
        if (!m_plan.Cover() || !RemoveOldestBackup())
            return false;
    }
    return true;
}

bool CTornavel::RemoveOldestBackup()
{
    // The index holds the client's time recordings too: only files of the backup folder are ours.
    const QString folder = QDir(m_options.recordFolder).absolutePath() + QLatin1Char('/');
    std::list<RECORD_FILE_INFO> rows;
    m_index.QueryByDrive(CRecordIndexDB::DriveName(folder), rows, 200, CRecordIndexDB::kTimeRecord);
    for (const RECORD_FILE_INFO& row : rows) {
        const QString path = QString::fromUtf8(row.filePath);
        // The folder ends in a slash, so /data/rec/ does not match a file in /data/rec2.
        if (!path.startsWith(folder))
            continue;
        const bool open = std::any_of(m_recorders.begin(), m_recorders.end(), [&](const auto& r) {
            return r->Recording() && r->FilePath() == path;
        });
        if (open)
            continue;
        QFile::remove(path);
        m_index.DeleteByPath(path, CRecordIndexDB::kTimeRecord);
        Log(QStringLiteral("removed %1 to make room").arg(path));
        // One file per call, so that MakeRoom measures the free space again before removing
        // another.
        return true;
    }
    return false;
}

void CTornavel::Turn()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const int types = m_running ? m_plan.TypesAt(now) : 0;
    const bool wanted = types != 0;
    if (wanted != m_wasRecording)
        Log(wanted ? QStringLiteral("a period begins") : QStringLiteral("recording stops"));
    m_wasRecording = wanted;
    if (!wanted) {
        StopAll();
        // While nothing is wanted, no channel counts as failing; those of unknown devices stay in
        // the report.
        m_failing.clear();
        Report();
        return;
    }
    const bool room = MakeRoom();
    // True only when the state changes, so a disk that stays full is logged once.
    if (room != !m_diskFull)
        Log(room ? QStringLiteral("there is room on the disk again")
                 : QStringLiteral("the disk of %1 is full and covering is off: recording stops").arg(m_options.recordFolder));
    m_diskFull = !room;
    const uint32_t packetSeconds = uint32_t(m_plan.PacketMinutes()) * 60u;
    for (auto& recorder : m_recorders) {
        if (m_diskFull) {
            if (recorder->Recording()) {
                recorder->Stop(m_index);
                Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
            }
            Unrecordable(*recorder, Reason::DiskFull, 0);
            continue;
        }
        if (!Wanted(*recorder, types, nowMs)) {
            if (recorder->Recording()) {
                recorder->Stop(m_index);
                Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
            }
            // Logged in all the same, so that the device's events come.
            if (const DEVICE_INFO* device = m_devices.Find(recorder->DeviceId()); device && !LoginOf(*device))
                Unrecordable(*recorder, Reason::LoginRefused, m_loginErrors[recorder->DeviceId()]);
            else
                Recordable(*recorder);
            continue;
        }
        // With 10 packet minutes, a file begun at second 1000 is closed at 1600. Control then
        // falls through to Start below, so the next file begins in the same turn.
        if (recorder->Recording() && uint32_t(now.toSecsSinceEpoch()) - recorder->StartTime() >= packetSeconds) {
            recorder->Stop(m_index);
            Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
        }
        if (recorder->Recording())
            continue;
        const DEVICE_INFO* device = m_devices.Find(recorder->DeviceId());
        if (!device)
            continue;
        const int64_t login = LoginOf(*device);
        if (!login) {
            Unrecordable(*recorder, Reason::LoginRefused, m_loginErrors[recorder->DeviceId()]);
            continue;
        }
        QString error;
        int code = 0;
        const CChannelRecorder::Failure failure = recorder->Start(login, m_options.recordFolder, &error, &code);
        if (failure == CChannelRecorder::Failure::None) {
            m_lastErrors.erase(recorder.get());
            Recordable(*recorder);
            Log(QStringLiteral("recording %1").arg(recorder->FilePath()));
            continue;
        }
        Unrecordable(*recorder, failure == CChannelRecorder::Failure::Stream ? Reason::NoStream : Reason::NoFile, code);
        // Success erases the remembered text, so the same failure is logged again if it returns
        // after a good recording.
        if (m_lastErrors[recorder.get()] != error) {
            // Tried again every turn: the same failure is logged once.
            m_lastErrors[recorder.get()] = error;
            Log(error);
        }
    }
    Report();
}

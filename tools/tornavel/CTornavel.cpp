#include "CTornavel.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include "kxsdk/ClientRecords.h"
#include "kxsdk/KXSDK.h"
#include "store/COrgDataStore.h"

namespace {

constexpr int kTurnMs = 1000;
constexpr qint64 kLoginRetrySeconds = 10;

}  // namespace

CTornavel::CTornavel(const Options& options, QObject* parent)
    : QObject(parent), m_options(options), m_running(options.timeRecord)
{
    m_log.setFileName(QDir(options.orgFolder).filePath(QStringLiteral("tornavel.log")));
    m_log.open(QIODevice::Append | QIODevice::Text);
    Log(QStringLiteral("started for %1, %2").arg(options.user, m_running ? "running" : "paused"));
    if (!m_index.OpenFile(QDir(options.orgFolder).filePath(QStringLiteral("StoryageInfo.db"))))
        Log(QStringLiteral("the record index cannot be opened"));
    m_index.CreateTable(CRecordIndexDB::kTimeRecord);
    LoadPlan();
    connect(&m_turns, &QTimer::timeout, this, &CTornavel::Turn);
    m_turns.start(kTurnMs);
    Turn();
}

CTornavel::~CTornavel()
{
    StopAll();
    LogoutAll();
    Log(QStringLiteral("ended"));
}

void CTornavel::Log(const QString& text)
{
    if (!m_log.isOpen())
        return;
    QTextStream out(&m_log);
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << text << '\n';
    out.flush();
}

QByteArray CTornavel::Command(const QByteArray& line)
{
    if (line == "qprocess::start" || line == "qprocess::resum") {
        m_running = true;
        Log(QStringLiteral("resumed"));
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
        Log(QStringLiteral("restarting with the saved plan"));
        StopAll();
        LoadPlan();
        Turn();
        return "qprocess::restart";
    }
    if (line == "qprocess::status")
        return m_running ? "qprocess::start" : "qprocess::pause";
    if (line == "qprocess::quite") {
        Log(QStringLiteral("told to quit"));
        // No turn may open a file again before the program is gone.
        m_turns.stop();
        m_running = false;
        StopAll();
        emit quitRequested();
        return "qprocess::quite";
    }
    Log(QStringLiteral("unknown command ignored"));
    return QByteArray();
}

void CTornavel::LoadPlan()
{
    m_plan.Load(m_options.orgFolder);
    m_lastErrors.clear();
    m_recorders.clear();
    COrgDataStore* store = COrgDataStore::GetInstance();
    uint32_t port = 0;
    for (const CBackupPlan::Channel& channel : m_plan.Channels()) {
        DEVICE_INFO* device = store->GetDeviceInfo(channel.deviceId);
        if (!device) {
            Log(QStringLiteral("device %1 of the plan is unknown").arg(channel.deviceId));
            continue;
        }
        m_recorders.push_back(std::make_unique<CChannelRecorder>(*device, channel.channelNo, port++));
        device->Release();
    }
    Log(QStringLiteral("plan: %1 channels, %2 periods").arg(m_recorders.size()).arg(m_plan.Periods().size()));
}

int64_t CTornavel::LoginOf(const DEVICE_INFO& device)
{
    const auto known = m_logins.find(device.ID);
    if (known != m_logins.end())
        return known->second;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (m_loginRetry.count(device.ID) && now < m_loginRetry[device.ID])
        return 0;
    kxsdk::LoginInfoRecord info{};
    int32_t error = 0;
    const int64_t handle = Kvxn_LoginDevice(device.Adress, uint32_t(device.Port), device.UserName, device.PassWord,
                                            &info, &error, 0);
    if (!handle) {
        m_loginRetry[device.ID] = now + kLoginRetrySeconds;
        Log(QStringLiteral("login to %1 failed (error %2)").arg(QString::fromUtf8(device.DevName)).arg(error));
        return 0;
    }
    m_loginRetry.erase(device.ID);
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
            recorder->Stop(m_index);
            Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
        }
}

void CTornavel::Turn()
{
    const QDateTime now = QDateTime::currentDateTime();
    const bool wanted = m_running && m_plan.RecordsAt(now);
    if (wanted != m_wasRecording)
        Log(wanted ? QStringLiteral("a period begins") : QStringLiteral("recording stops"));
    m_wasRecording = wanted;
    if (!wanted) {
        StopAll();
        return;
    }
    const uint32_t packetSeconds = uint32_t(m_plan.PacketMinutes()) * 60u;
    COrgDataStore* store = COrgDataStore::GetInstance();
    for (auto& recorder : m_recorders) {
        if (recorder->Recording() && uint32_t(now.toSecsSinceEpoch()) - recorder->StartTime() >= packetSeconds) {
            recorder->Stop(m_index);
            Log(QStringLiteral("closed %1").arg(recorder->FilePath()));
        }
        if (recorder->Recording())
            continue;
        DEVICE_INFO* device = store->GetDeviceInfo(recorder->DeviceId());
        if (!device)
            continue;
        const int64_t login = LoginOf(*device);
        device->Release();
        if (!login)
            continue;
        QString error;
        if (recorder->Start(login, m_options.recordFolder, &error)) {
            m_lastErrors.erase(recorder.get());
            Log(QStringLiteral("recording %1").arg(recorder->FilePath()));
        } else if (m_lastErrors[recorder.get()] != error) {
            // Tried again every turn: the same failure is logged once.
            m_lastErrors[recorder.get()] = error;
            Log(error);
        }
    }
}

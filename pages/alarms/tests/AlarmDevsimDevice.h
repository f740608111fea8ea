#pragma once
// The simulated device of the alarm road tests and the storm bench added to the main window and
// logged in, its alarm links, its alarm-log rows, and a storm of alarms raised on it.

#include <QDateTime>

#include <functional>
#include <string>
#include <vector>

#include "app/EVENT_INFO.h"
#include "mainwindow/FatherTabWidget.h"
#include "mainwindow/tests/MainWindowTree.h"
#include "testsupport/QtEventWait.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/logs/CLogDatabase.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"

// A recorder of two channels whose pictures are red (channel 1) and blue (channel 2).
inline const char* const kRedBlueDvr =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "    <Channel index=\"1\" colour=\"#1010E0\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

// A recorder of four analog channels, as the road tests simulate it.
inline const char* const kGateDevsim =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"4\" main=\"320x180\" sub=\"160x96\" fps=\"5\">\n"
    "  </Device>\n"
    "</DevSim>\n";

// The device's id once it is logged in; 0 when it could not be added or logged in.
inline int AddLoggedInGate(FatherTabWidget& window, const CDevSimProcess::Device& dvr)
{
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, dvr.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = dvr.port;
    if (window.AddDevice(&device) != 0)
        return 0;
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int devId = store->GetDevIdByAddress(dvr.address.c_str());
    if (devId <= 0)
        return 0;
    CLiveViewHost::Get()->LoginDevice(devId);
    return WaitWithEvents([&] { return store->GetDevLoginState(devId) == 2; }, 15000) ? devId : 0;
}

// The link of one alarm type of a channel, opened and armed all week.
inline AlarmLinkConfig* OpenAlarmLink(uint32_t devId, int channel, int channelType, uint16_t type)
{
    XMLAlarmLink* links = COrgDataStore::GetInstance()->GetAlarmLinkStore();
    AlarmLinkDevice* record = links->GetDevice(devId, channel, channelType);
    if (!record)
        record = links->AddDevice(devId, channel, channelType);
    AlarmLinkConfig* config = record->AddConfig(type);
    config->ResetSchedule();
    config->Open = 1;
    return config;
}

// A policy showing channel `channel` of `devId` in pop-up window 0 for a minute.
inline AlarmLinkPolicy PopUpPolicy(uint32_t devId, int channel = 0)
{
    AlarmLinkPolicy policy;
    policy.DevID = devId;
    policy.Channel = channel;
    policy.window = 0;
    policy.stayTime = 60;
    return policy;
}

// Rows of the alarm log of a device, up to `limit`; -1 without the log.
inline int AlarmLogRows(uint32_t devId, int limit)
{
    LOG_QUERY_COND query;
    query.devId = int(devId);
    query.alarmType = 20;
    query.begin = 0;
    query.end = QDateTime::currentSecsSinceEpoch() + 3600;
    query.limit = limit;
    std::vector<EVENT_INFO> rows(static_cast<size_t>(limit));
    CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase();
    return logs ? logs->SelectAlarmRecords(query, rows.data()) : -1;
}

// A storm on the 64-channel recorder "dvr": alarm inputs and video loss of 32 channels each (the login
// module evaluates 32 channels per alarm type), linked, and switched on and off in turn.
class AlarmStorm {
public:
    static constexpr int kPerKind = 32;

    static void LinkChannels(uint32_t devId)
    {
        for (int channel = 0; channel < kPerKind; ++channel) {
            OpenAlarmLink(devId, channel, 1, 0);
            OpenAlarmLink(devId, channel, 0, 3);
        }
    }

    // Sends the n-th change of the storm; true when it switched an alarm on.
    bool Raise(CDevSimProcess& devsim, long n)
    {
        const int kind = int(n % 2);
        const int channel = int((n / 2) % kPerKind);
        bool& on = m_on[kind][channel];
        on = !on;
        devsim.Control("alarm dvr " + std::to_string(channel) + (kind ? " 5 " : " 1 ") + (on ? "0" : "1"));
        return on;
    }

private:
    bool m_on[2][kPerKind] = {};
};

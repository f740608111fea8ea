/*
 * Builds the store state that the alarm page tests start from and takes it down again. SetUp loads
 * the store singleton, adds an organisation with one device and empties the mailbox, so a derived
 * fixture calls it before using store or devId. Tests reach a linkage through Link and read what
 * was posted through Drain, which also gathers linkage contexts in contexts. The mailbox,
 * AcceptAll and the store outlive a single test, which is why they are reset on the way in or out.
 */
#pragma once
// A fresh organisation store with one device, its alarm links and an empty GUI mailbox for each test.

#include <gtest/gtest.h>

#include <QDateTime>

#include <vector>

#include "app/ALARM_CONTEXT.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

inline uint32_t LocalTime(int year, int month, int day, int h, int m, int s)
{
    // The fields are read as local time, so the same arguments give another number in another time
    // zone.
    return uint32_t(QDateTime(QDate(year, month, day), QTime(h, m, s)).toSecsSinceEpoch());
}

class AlarmStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        ORG_INFO org;
        org.OrgID = 0;
        store::CopyTextField(org.OrgName, "Hall");
        orgId = store->AddOrg(org);
        const int id = AddDevice("Gate", "10.0.0.7");
        // The id is checked while still signed: cast first, a result of -1 would become a huge
        // positive devId.
        ASSERT_GT(id, 0);
        devId = uint32_t(id);
        Drain();
        CGlobalContext::GetInstance()->AcceptAll = false;
    }
    void TearDown() override
    {
        Drain();
        CGlobalContext::GetInstance()->AcceptAll = false;
        COrgDataStore::ReleaseInstance();
    }

    int AddDevice(const char* name, const char* address)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, address);
        device.OrgID = orgId;
        device.TotalChannel = 4;
        return store->AddDevice(&device, false);
    }

    // The linkage of (channel, type) in the store; created with the defaults when missing.
    AlarmLinkConfig* Link(int channel, int channelType, uint16_t type)
    {
        XMLAlarmLink* links = store->GetAlarmLinkStore();
        AlarmLinkDevice* record = links->GetDevice(devId, channel, channelType);
        if (!record)
            record = links->AddDevice(devId, channel, channelType);
        // An existing linkage comes back as it is, so a test may change it through one call and
        // find the change through the next.
        AlarmLinkConfig* config = record->GetConfig(type);
        if (!config) {
            config = record->AddConfig(type);
            config->ResetSchedule();
        }
        return config;
    }

    // Everything posted into the mailbox since the last drain, oldest first; linkage contexts are
    // taken back and their copies freed, as the live view does.
    std::vector<Inner_Msg_t> Drain()
    {
        std::vector<Inner_Msg_t> out;
        Inner_Msg_t msg{};
        while (CGlobalContext::GetInstance()->TakeMsg(msg) == 0) {
            out.push_back(msg);
            if (msg.msgId == 4) {
                ALARM_CONTEXT context{};
                if (CGlobalContext::GetInstance()->TakeAlarmContext(uint32_t(msg.param1), context) == 0) {
                    contexts.push_back(context);
                    // Open is read before the delete, because contexts keeps just the pointer,
                    // which must not be followed afterwards. -1 stands for a context without a
                    // linkage.
                    lastOpen = context.Config ? context.Config->Open : -1;
                    delete context.Config;
                }
            }
        }
        return out;
    }

    StoreTestTree files;
    COrgDataStore* store = nullptr;
    uint32_t devId = 0;
    int orgId = 0;
    std::vector<ALARM_CONTEXT> contexts;
    int lastOpen = 0;
};

inline std::vector<uint32_t> Ids(const std::vector<Inner_Msg_t>& msgs)
{
    std::vector<uint32_t> ids;
    for (const Inner_Msg_t& m : msgs)
        ids.push_back(m.msgId);
    return ids;
}

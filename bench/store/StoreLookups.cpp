// Lookups and walks of the organisation data store with 10,000 devices and 100,000 channels.

#include "Median.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    StoreEnvironment::SetOrgFolder(dir.path());
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();

    constexpr int kDevices = 10000;
    constexpr int kChannelsPerDevice = 10;
    for (int i = 0; i < kDevices; ++i) {
        DEVICE_INFO d;
        store::CopyTextField(d.Adress, ("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                                        std::to_string(i % 256)).c_str());
        d.Port = 8000;
        d.bIp = 0;
        d.TotalChannel = kChannelsPerDevice;
        store->AddDevice(&d, false);   // memory only: the file is not what is measured here
        VG_CHANNELNAME_CFG names{};
        for (int c = 0; c < kChannelsPerDevice; ++c) {
            store::CopyTextField(names.Channels[c].Name, ("cam " + std::to_string(c)).c_str());
            store->SetStreamEntry(std::to_string(d.ID) + ":" + std::to_string(c), LIVE_STREAM_ENTRY());
        }
        store->SetChannelNames(d.ID, names);
        store->SetDevLoginState(d.ID, 2);
    }
    std::printf("store: %d devices, %d channels\n", kDevices, kDevices * kChannelsPerDevice);

    Report("GetDeviceInfo + Release (by id)", MedianMicroseconds(20000, [&](int i) {
               store->GetDeviceInfo(1 + (i * 7919) % kDevices)->Release();
           }), 10);
    Report("GetDevIdByAddress (address index)", MedianMicroseconds(20000, [&](int i) {
               const int n = (i * 7919) % kDevices;
               const std::string a = "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
                                     std::to_string(n % 256);
               store->GetDevIdByAddress(a.c_str());
           }), 10);
    Report("GetDeviceByAddress (address:port, scan)", MedianMicroseconds(500, [&](int i) {
               const int n = (i * 7919) % kDevices;
               const std::string a = "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
                                     std::to_string(n % 256) + ":8000";
               if (DEVICE_INFO* d = store->GetDeviceByAddress(a.c_str()))
                   d->Release();
           }), 1000);
    Report("GetStreamEntry (channel key)", MedianMicroseconds(20000, [&](int i) {
               LIVE_STREAM_ENTRY e;
               store->GetStreamEntry(std::to_string(1 + i % kDevices) + ":" + std::to_string(i % 10), e);
           }), 10);
    Report("GetChannelTitle", MedianMicroseconds(20000, [&](int i) {
               store->GetChannelTitle(1 + i % kDevices, i % 10);
           }), 20);
    Report("full device walk (10,000 devices)", MedianMicroseconds(50, [&](int) {
               for (DEVICE_INFO* d = store->GetFirstDevice(); d; d = store->GetNextDevice())
                   d->Release();
           }), 10000);
    Report("GetOrgDeviceTree of the root (10,000 items)", MedianMicroseconds(50, [&](int) {
               std::list<ORG_DEVICE_ITEM> items;
               store->GetOrgDeviceTree(0, items);
           }), 20000);
    COrgDataStore::ReleaseInstance();

    // The same number of devices saved in data.xml: loading at login, a saved change, shut-down.
    {
        XMLDeviceInfo file;
        file.loadFile((dir.path() + "/data.xml").toStdString());
        for (int i = 0; i < kDevices; ++i) {
            DEVICE_INFO d;
            store::CopyTextField(d.Adress, ("host-" + std::to_string(i)).c_str());
            store::CopyTextField(d.UserName, "admin");
            store::CopyTextField(d.PassWord, "password");
            d.bIp = 1;
            d.Port = 8000;
            file.AddXmlDeviceNode(d);
        }
        file.Commit();
    }
    COrgDataStore* saved = nullptr;
    Report("LoadAll of a data.xml with 10,000 devices", MedianMicroseconds(1, [&](int) {
               saved = COrgDataStore::GetInstance();
               saved->LoadAll();
           }), 2000000);
    std::vector<int> ids;
    for (DEVICE_INFO* d = saved->GetFirstDevice(); d; d = saved->GetNextDevice()) {
        ids.push_back(d->ID);
        d->Release();
    }
    std::printf("saved devices loaded: %zu\n", ids.size());
    Report("ModifyDevice of a saved device (file rewritten)", MedianMicroseconds(20, [&](int i) {
               DEVICE_INFO* d = saved->GetDeviceInfo(ids[(i * 97) % ids.size()]);
               DEVICE_INFO changed(*d);
               changed.Port = 9000 + i;
               saved->ModifyDevice(d->ID, &changed);
               d->Release();
           }), 200000);
    Report("ReleaseInstance with 10,000 saved devices", MedianMicroseconds(1, [&](int) {
               COrgDataStore::ReleaseInstance();
           }), 2000000);
    return 0;
}

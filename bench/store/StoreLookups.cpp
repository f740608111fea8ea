// Lookups and walks of the organisation data store with 10,000 devices and 100,000 channels, and
// saved adds one by one and in a batch (an import). Every file, the cipher key included, is kept in
// the bench's own temporary folder. An argument sets the number of devices (10,000 by default).

#include "Median.h"
#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Values below 10, and text that atoi reads as 0, become 10.
    const int kDevices = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    // The folder and the key file are set first because the calls that create the default file and
    // the store take no path.
    StoreEnvironment::SetOrgFolder(dir.path());
    CCipherKey::Instance().SetKeyFile((dir.path() + "/Cipher.ini").toStdString());
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();

    // The stream entry and title lookups below use `i % 10` as the channel, so they rely on this
    // count.
    constexpr int kChannelsPerDevice = 10;
    store->BeginDeviceBatch();   // a host hand-over: the ids given are saved once
    for (int i = 0; i < kDevices; ++i) {
        DEVICE_INFO d;
        // The index is written in base 256, which gives each device its own address: 9999 becomes
        // 10.0.39.15. The address lookups below rebuild the same text from their number.
        store::CopyTextField(d.Adress, ("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                                        std::to_string(i % 256)).c_str());
        d.Port = 8000;
        d.bIp = 0;
        d.TotalChannel = kChannelsPerDevice;
        store->AddDevice(&d, false);   // memory only, as the host hands devices over
        VG_CHANNELNAME_CFG names{};
        for (int c = 0; c < kChannelsPerDevice; ++c) {
            store::CopyTextField(names.Channels[c].Name, ("cam " + std::to_string(c)).c_str());
            // The key is the device ID, read from `d` after AddDevice, then a colon and the
            // channel from 0. GetStreamEntry below must build it the same way.
            store->SetStreamEntry(std::to_string(d.ID) + ":" + std::to_string(c), LIVE_STREAM_ENTRY());
        }
        store->SetChannelNames(d.ID, names);
        store->SetDevLoginState(d.ID, 2);
    }
    store->EndDeviceBatch();
    std::printf("store: %d devices, %d channels\n", kDevices, kDevices * kChannelsPerDevice);

    // The multiplier scatters the lookups: with 10,000 devices, runs 0, 1 and 2 ask for ids 1,
    // 7920 and 5839. The result is used without a null check, so this relies on the ids running
    // from 1 to kDevices. The largest product, 19999 * 7919, still fits an int.
    Report("GetDeviceInfo + Release (by id)", MedianMicroseconds(20000, [&](int i) {
               store->GetDeviceInfo(1 + (i * 7919) % kDevices)->Release();
           }), 10);
    Report("GetDevIdByAddress (address index)", MedianMicroseconds(20000, [&](int i) {
               const int n = (i * 7919) % kDevices;
               const std::string a = "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
                                     std::to_string(n % 256);
               store->GetDevIdByAddress(a.c_str());
           }), 10);
    // The numbers are spread over the whole list, so the median of the scan does not stand for
    // devices near its start alone.
    Report("GetDeviceByAddress (address:port, scan)", MedianMicroseconds(500, [&](int i) {
               const int n = (i * 7919) % kDevices;
               const std::string a = "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
                                     std::to_string(n % 256) + ":8000";
               if (DEVICE_INFO* d = store->GetDeviceByAddress(a.c_str()))
                   d->Release();
           }), 1000);
    // Run 12 asks for key "13:2": the id counts from 1, the channel from 0.
    Report("GetStreamEntry (channel key)", MedianMicroseconds(20000, [&](int i) {
               LIVE_STREAM_ENTRY e;
               store->GetStreamEntry(std::to_string(1 + i % kDevices) + ":" + std::to_string(i % 10), e);
           }), 10);
    Report("GetChannelTitle", MedianMicroseconds(20000, [&](int i) {
               store->GetChannelTitle(1 + i % kDevices, i % 10);
           }), 20);
    // GetNextDevice takes no argument, so the store itself keeps the position of the walk. Each
    // device handed out is released before the next is fetched.
    Report("full device walk (10,000 devices)", MedianMicroseconds(50, [&](int) {
               for (DEVICE_INFO* d = store->GetFirstDevice(); d; d = store->GetNextDevice())
                   d->Release();
           }), 10000);
    Report("GetOrgDeviceTree of the root (10,000 items)", MedianMicroseconds(50, [&](int) {
               std::list<ORG_DEVICE_ITEM> items;
               store->GetOrgDeviceTree(0, items);
           }), 20000);
    // The filled store goes before data.xml is written, so that the LoadAll timed below works on
    // an instance obtained afresh.
    COrgDataStore::ReleaseInstance();

    // A device kept in data.xml, with a login and a password.
    auto savedDevice = [](const std::string& address) {
        DEVICE_INFO d;
        store::CopyTextField(d.Adress, address.c_str());
        store::CopyTextField(d.UserName, "admin");
        store::CopyTextField(d.PassWord, "password");
        d.bIp = 1;
        d.Port = 8000;
        return d;
    };
    // The same number of devices saved in data.xml: loading at login, a saved change, shut-down.
    {
        // All nodes are added first and committed once. The block ends the file object's life
        // before the store loads the same file.
        XMLDeviceInfo file;
        file.loadFile((dir.path() + "/data.xml").toStdString());
        for (int i = 0; i < kDevices; ++i) {
            DEVICE_INFO d = savedDevice("host-" + std::to_string(i));
            file.AddXmlDeviceNode(d);
        }
        file.Commit();
    }
    COrgDataStore* saved = nullptr;
    // A single run, since a second LoadAll would meet a store already filled; the median is then
    // that one time. The instance is kept in `saved` for the steps that follow.
    Report("LoadAll of a data.xml with 10,000 devices", MedianMicroseconds(1, [&](int) {
               saved = COrgDataStore::GetInstance();
               saved->LoadAll();
           }), 2000000);
    std::vector<int> ids;
    // The ids are collected from the loaded store, so the next step need not assume how loading
    // numbers the devices.
    for (DEVICE_INFO* d = saved->GetFirstDevice(); d; d = saved->GetNextDevice()) {
        ids.push_back(d->ID);
        d->Release();
    }
    std::printf("saved devices loaded: %zu\n", ids.size());
    // Every run sets another port, 9000 to 9019, so each one has a change to save. The change is
    // made on a copy and passed with the original's ID, and the original is released only after
    // the call. The modulus needs at least one loaded device.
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

    // Saved adds into a fresh data.xml: one by one up to 2,000 devices, then all of them in one batch.
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* adds = COrgDataStore::GetInstance();
    adds->LoadAll();
    auto importedDevice = [&](int n) { return savedDevice("import-" + std::to_string(n)); };
    // The number runs on through all three groups of adds, so no address is used twice.
    int next = 0;
    // With 10,000 devices this is 2,000: the loop adds 1,990 untimed, the ten timed adds bring the
    // store to 2,000, and the batch starts at import-2000.
    const int single = std::min(kDevices / 5, 2000);
    while (next < single - 10) {
        DEVICE_INFO d = importedDevice(next++);
        adds->AddDevice(&d);
    }
    // For comparison: each add outside a batch saves the whole file.
    std::printf("AddDevice outside a batch at %d devices: median %.3f us (one save each)\n", single,
                MedianMicroseconds(10, [&](int) {
                    DEVICE_INFO d = importedDevice(next++);
                    adds->AddDevice(&d);
                }));
    // The clock runs until EndDeviceBatch has returned, so the one save of the batch is part of
    // the figure.
    const auto begin = std::chrono::steady_clock::now();
    adds->BeginDeviceBatch();
    for (int i = 0; i < kDevices; ++i) {
        DEVICE_INFO d = importedDevice(next++);
        adds->AddDevice(&d);
    }
    adds->EndDeviceBatch();
    const double batch = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    std::printf("saved adds in one batch: %d\n", kDevices);
    // The target grows with the number of devices: 10,000 may take 2,000,000 us and 1,000 may take
    // 200,000 us, which is the same 200 us per add as in the next line.
    Report("saved adds in one batch (one save)", batch, 2000000.0 * kDevices / 10000);
    Report("  the same, per add", batch / kDevices, 200);
    COrgDataStore::ReleaseInstance();
    return 0;
}

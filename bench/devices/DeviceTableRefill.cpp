// The devices page's refill of its tables from a data store of 1,000 and 10,000 devices: the median
// of five refills, beside the goal of 100 ms for 1,000 devices. Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CDevicesWidget.h"
#include "MedianMs.h"
#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "widgets/CPortTable.h"

namespace {

// Here `devices` is the total the store should reach, not the number to add: FillStore(1000,
// 10000) adds devices 1000 to 9999 to those already there.
void FillStore(int first, int devices)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->BeginDeviceBatch();
    for (int i = first; i < devices; ++i) {
        DEVICE_INFO device;
        const std::string address = "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                                    std::to_string(i % 256);
        store::CopyTextField(device.DevName, ("cam " + std::to_string(i)).c_str());
        store::CopyTextField(device.Adress, address.c_str());
        device.Port = 8000;
        device.Status = i % 3 == 0 ? 11 : 0;
        store->AddDevice(&device, false);
    }
    store->EndDeviceBatch();
}

// There is nothing to prepare, so the five timed refills run one after another on the same page
// and the same store.
double MedianRefillMs(CDevicesWidget& page)
{
    return MedianMs([] {}, [&] { page.updateLocalTableWidgetinfo(); });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString org = folder.path() + "/Organization";
    QDir().mkpath(org);
    // The temporary folder is set before the default file is created and the store loaded, so that
    // both steps work on it.
    StoreEnvironment::SetOrgFolder(org);
    CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore::GetInstance()->LoadAll();
    int stored = 0;
    for (int devices : {1000, 10000}) {
        FillStore(stored, devices);
        stored = devices;
        // A page is built for each size once the store is filled, so building it stays outside the
        // timing.
        CDevicesWidget page(nullptr);
        page.resize(1000, 600);
        const double ms = MedianRefillMs(page);
        std::printf("refill of %5d devices: %8.1f ms (goal for 1,000: under 100 ms)  rows %d\n", devices, ms,
                    page.TableAll()->rowCount());
    }
    COrgDataStore::ReleaseInstance();
    StoreEnvironment::SetOrgFolder(QString());
    return 0;
}

// Shows the devices page and its add and modify dialogs in one skin, filled from a throw-away
// store, for screenshots.   devices_shots STAGE SKIN(1|2) [all|dana|ali]
#include <QApplication>
#include <QTabWidget>
#include <cstring>

#include "CDeviceAddDialog.h"
#include "CDevicesWidget.h"
#include "CGallerySkin.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

namespace {

int AddDevice(const char* name, const char* address, int port, int type, int connection, int status, bool loggedIn)
{
    DEVICE_INFO device;
    std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
    std::strncpy(device.Adress, address, sizeof(device.Adress) - 1);
    std::strncpy(device.MAC, "00:1A:2B:3C:4D:5E", sizeof(device.MAC) - 1);
    device.Port = port;
    device.DevType = type;
    device.bIp = connection;
    device.Status = status;
    device.LoginHandle = loggedIn ? 9 : 0;
    return COrgDataStore::GetInstance()->AddDevice(&device, false);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    CGallerySkin::UseArguments(args);
    StoreTestTree files;
    files.LoadDefaultStore();
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->MenuRights = 0xFFFF;
    context->p2p = 0x30;
    AddDevice("Lobby recorder", "192.168.1.20", 8000, 1, 0, 11, true);
    AddDevice("Gate camera", "192.168.1.21", 8000, 2, 0, 3, false);
    AddDevice("", "192.168.1.22", 8000, 4, 0, 12, false);
    AddDevice("Yard", "DN-0042-XK", 0, 2, 9, 11, true);
    AddDevice("Back door", "ALI-7781", 0, 1, 16, 11, false);

    CDevicesWidget page(nullptr);
    page.resize(1100, 560);
    page.move(0, 0);
    if (args.value(3) == QLatin1String("dana") || args.value(3) == QLatin1String("ali")) {
        const bool dana = args.value(3) == QLatin1String("dana");
        page.Tabs()->setCurrentIndex(dana ? 1 : 2);
        if (dana)
            page.slot_LoginSuccess();
        else
            page.slot_LoginAliSuccess();
    }
    page.show();

    CDeviceAddDialog add(nullptr);
    add.InitDialog(0, nullptr);
    add.resize(468, 387);
    add.move(0, 600);
    add.show();

    DEVICE_INFO* stored = COrgDataStore::GetInstance()->GetFirstDevice();
    CDeviceAddDialog modify(nullptr);
    modify.InitDialog(0, stored);
    stored->Release();
    modify.resize(468, 387);
    modify.move(500, 600);
    modify.show();
    return app.exec();
}

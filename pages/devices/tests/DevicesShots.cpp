// Shows the devices page and its add and modify dialogs in one skin, filled from a throw-away
// store, for screenshots.   devices_shots STAGE SKIN(1|2) [all|dana|ali|danapanel|alipanel|dialogs]
// "dialogs" shows the search, login information, network change, export, import, registration and
// reset dialogs instead.
#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstring>

#include "CDeviceAddDialog.h"
#include "CDeviceExport.h"
#include "CDeviceImport.h"
#include "CDeviceLogindialog.h"
#include "CDeviceModifyDialog.h"
#include "CDeviceSearchDialog.h"
#include "CForget.h"
#include "CRegistered.h"
#include "CDeviceTexts.h"
#include "widgets/CInformation.h"
#include "store/SearchDeviceInfo.h"
#include "CDevicesWidget.h"
#include "CGallerySkin.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

namespace {

// Puts one made-up device straight into the store and returns the store's result. The copies leave
// the last byte of each text field alone, so a longer text is cut and its terminator is the one
// DEVICE_INFO starts with.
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
    // No login takes place: a handle other than zero is enough for the record to count as logged
    // in here.
    device.LoginHandle = loggedIn ? 9 : 0;
    return COrgDataStore::GetInstance()->AddDevice(&device, false);
}

// The dialogs of the search, the file and the Danale account, each at its own place.
int ShowDialogs(QApplication& app)
{
    VENDOR_SDK_INFO vendor{};
    vendor.Valid = 1;
    std::strcpy(vendor.Info, "KX");
    COrgDataStore::GetInstance()->SetVendorInfo(0, vendor);
    CDeviceSearchDialog search(nullptr);
    // The dialog lives on the stack, so closing it must not make Qt delete it.
    search.setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < 3; ++i) {
        SEARCH_DEVICE_INFO found{};
        std::snprintf(found.Adress, sizeof found.Adress, "192.168.1.%d", 30 + i);
        std::strcpy(found.MAC, "00:1A:2B:3C:4D:60");
        found.Port = 34567;
        found.DevType = i == 1 ? 2 : 1;
        const uint8_t mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 168, 1, 1};
        std::memcpy(&found.NetConfig.SubnetMask, mask, 4);
        std::memcpy(&found.NetConfig.Gateway, gateway, 4);
        COrgDataStore::GetInstance()->AddSearchResult(found);
    }
    // The slot is called by hand in place of a running search, after the results are in the store.
    search.slot_searchResult(0, 1, -1);
    search.slot_searchResult(0, 0, 0);
    search.resize(717, 455);
    search.move(0, 0);
    search.show();
    CDeviceLogindialog login(nullptr, 2);
    login.move(730, 0);
    login.show();
    CDeviceModifyDialog change(nullptr);
    SEARCH_DEVICE_INFO found{};
    // The address alone is set; GetSearchResult finds the rest of the record added in the loop
    // above.
    std::strcpy(found.Adress, "192.168.1.30");
    COrgDataStore::GetInstance()->GetSearchResult(found);
    change.SetDeviceInfo(found);
    change.move(730, 200);
    change.show();
    CDeviceExport exporting(nullptr);
    exporting.resize(419, 238);
    exporting.move(0, 470);
    exporting.show();
    CDeviceImport importing(nullptr);
    importing.resize(419, 238);
    importing.move(430, 470);
    importing.show();
    CRegistered registering(nullptr);
    registering.move(1050, 0);
    registering.show();
    CForget forget(nullptr);
    forget.move(1050, 200);
    forget.show();
    // A success, with the information icon.
    CInformation done(nullptr);
    done.SetText(devices_text::GetString("Device.Successfully exported device config filr!"));
    done.ShowAsInformation();
    done.move(1050, 470);
    done.show();
    // The loop runs inside this function because the dialogs are its locals and would be gone once
    // it returned.
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The skin is chosen before the first widget is built.
    CGallerySkin::UseArguments(args);
    StoreTestTree files;
    files.LoadDefaultStore();
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->MenuRights = 0xFFFF;
    context->p2p = 0x30;
    // The five records differ in type, connection, status and login, and one has no name, so that
    // the table shows its different cells.
    AddDevice("Lobby recorder", "192.168.1.20", 8000, 1, 0, 11, true);
    AddDevice("Gate camera", "192.168.1.21", 8000, 2, 0, 3, false);
    AddDevice("", "192.168.1.22", 8000, 4, 0, 12, false);
    AddDevice("Yard", "DN-0042-XK", 0, 2, 9, 11, true);
    AddDevice("Back door", "ALI-7781", 0, 1, 16, 11, false);

    if (args.value(3) == QLatin1String("dialogs"))
        return ShowDialogs(app);
    CDevicesWidget page(nullptr);
    page.resize(1100, 560);
    page.move(0, 0);
    if (args.value(3) == QLatin1String("dana") || args.value(3) == QLatin1String("ali")) {
        const bool dana = args.value(3) == QLatin1String("dana");
        // Tab 1 belongs to "dana" and tab 2 to "ali". The success slot is then called directly,
        // which shows the tab as after a login without any account.
        page.Tabs()->setCurrentIndex(dana ? 1 : 2);
        if (dana)
            page.slot_LoginSuccess();
        else
            page.slot_LoginAliSuccess();
    }
    // The panel variants switch the tab but call no success slot, so the tab stays as it is before
    // a login. A missing argument reads as an empty string, matches none of these names and leaves
    // the first view.
    if (args.value(3) == QLatin1String("danapanel") || args.value(3) == QLatin1String("alipanel"))
        page.Tabs()->setCurrentIndex(args.value(3) == QLatin1String("danapanel") ? 1 : 2);
    page.show();

    CDeviceAddDialog add(nullptr);
    // A null device opens the dialog for adding; the second dialog below gets a stored record to
    // modify.
    add.InitDialog(0, nullptr);
    add.resize(468, 387);
    add.move(0, 600);
    add.show();

    DEVICE_INFO* stored = COrgDataStore::GetInstance()->GetFirstDevice();
    CDeviceAddDialog modify(nullptr);
    modify.InitDialog(0, stored);
    // The pointer from GetFirstDevice is given back once InitDialog has read it, and is not used
    // after this.
    stored->Release();
    modify.resize(468, 387);
    modify.move(500, 600);
    modify.show();
    return app.exec();
}

/*
 * Runs the devices page against a simulator process, one fresh set per test. Start launches the
 * simulator, publishes its ports through the environment, then builds the window and the page, so
 * the helpers below it need a Start that succeeded. AddSimDevice returns an ID that StateOf and
 * LoginChecked turn back into a table row. TearDown takes the set down again, page first, and also
 * works when Start stopped half way.
 */
#include "DevicesRun.h"

#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>

#include "widgets/CPortTable.h"

#include "CDevicesWidget.h"
#include "app/CCipherKey.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"

void DevicesRun::SetUp()
{
    MainWindowTree::SetUp();
    OpenAsAdmin();
}

void DevicesRun::TearDown()
{
    // The factory keeps its page for the process; each test starts with a page of its own.
    delete page;
    page = nullptr;
    if (window)
        window->hide();
    window.reset();
    CPageHandlers::Get() = CPageHandlers();
    devsim.reset();
    unsetenv("RURIVI_DEVSIM_SEARCH_PORT");
    unsetenv("RURIVI_DEVSIM_CLOUD");
    MainWindowTree::TearDown();
}

void DevicesRun::Start(const std::string& world)
{
    devsim = std::make_unique<CDevSimProcess>();
    std::string why;
    ASSERT_TRUE(devsim->Start(world, &why)) << why;
    // The ports are known once the simulator runs, and they have to be in the environment before
    // the window and page are built.
    setenv("RURIVI_DEVSIM_SEARCH_PORT", std::to_string(devsim->SearchPort()).c_str(), 1);
    setenv("RURIVI_DEVSIM_CLOUD", ("127.0.0.1:" + std::to_string(devsim->AccountPort())).c_str(), 1);
    window = std::make_unique<FatherTabWidget>();
    page = qobject_cast<CDevicesWidget*>(CGuiCenter::GetInstance()->GetDevicesWidget());
    ASSERT_NE(page, nullptr) << "the page factory builds the devices page";
    page->resize(1000, 600);
    page->show();
}

int DevicesRun::AddSimDevice(const char* name, const char* password)
{
    const CDevSimProcess::Device sim = devsim->Find(name);
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, name);
    store::CopyTextField(device.Adress, sim.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, password);
    device.Port = sim.port;
    return window->AddDevice(&device) == 0 ? device.ID : -1;
}

QStringList DevicesRun::Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QString DevicesRun::StateOf(int devId) const
{
    const int row = page->FindAllRowByDevID(devId);
    // An unknown ID gives the same empty string as an empty cell.
    return row < 0 ? QString() : page->TableAll()->item(row, 8)->text();
}

bool DevicesRun::LoginChecked(int devId) const
{
    const int row = page->FindAllRowByDevID(devId);
    auto* box = row < 0 ? nullptr : page->TableAll()->cellWidget(row, 9);
    auto* login = box ? box->findChild<QPushButton*>(QStringLiteral("btnLogin")) : nullptr;
    // False also covers a missing row, cell widget or button, so it does not prove that the device
    // is listed.
    return login && login->isChecked();
}

#pragma once
// The simulated device of the alarm road tests added to the main window and logged in.

#include "mainwindow/FatherTabWidget.h"
#include "mainwindow/tests/MainWindowTree.h"
#include "testsupport/QtEventWait.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"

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

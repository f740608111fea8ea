// From the login (its loading of the stores) to the main window shown, warm, with 1,000 devices in data.xml: the
// window is built (logic layer, libraries, stores), gets its launcher and first live view tab and
// is shown until it has painted. Median of runs; target under 1 s. Run with QT_QPA_PLATFORM=offscreen
// or on a display.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QWindow>
#include <QTemporaryDir>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    constexpr int kDevices = 1000;
    constexpr int kRuns = 9;
    QTemporaryDir dir;
    StoreEnvironment::SetOrgFolder(dir.path());
    CCipherKey::Instance().SetKeyFile((dir.path() + "/Cipher.ini").toStdString());
    XMLDeviceInfo::CreateDefaultFile();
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
            d.TotalChannel = 4;
            file.AddXmlDeviceNode(d);
        }
        file.Commit();
    }
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->OrgPath = dir.path();
    context->MenuRights = 0xFFFF;
    context->CurrentUser = "admin";

    std::vector<double> times;
    for (int run = 0; run <= kRuns; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        {
            // The login loads the stores; the main window's shut-down releases them again.
            COrgDataStore::GetInstance()->LoadAll();
            FatherTabWidget window;
            window.AddNewTab();
            window.resize(1280, 800);
            window.show();
            while (!window.isVisible() || !window.windowHandle()->isExposed())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents();
            const auto shown = std::chrono::steady_clock::now();
            if (run > 0)   // the first run warms the caches
                times.push_back(std::chrono::duration<double, std::milli>(shown - begin).count());
        }
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    const double median = times[times.size() / 2];
    std::printf("start to main window shown (warm, %d devices in data.xml): median %.1f ms of %d runs   "
                "target 1000 ms   %s\n", kDevices, median, kRuns, median < 1000 ? "ok" : "OVER");
    return 0;
}

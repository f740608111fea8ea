/*
 * Runs a simulated recorder and a real main window side by side, so a test can change a setting
 * through the page and then read the raw bytes the device now holds. StartRecorder has to come
 * first: it starts the simulator, adds the device and waits for the login, which gives devId its
 * value. OpenPage then opens the configuration tab for that id, and ShowPage picks one settings
 * page and reads it anew. Record and IntAt look at the result past the client, straight from the
 * simulator.
 */
#pragma once
// The device configuration tab of a main window with a recorder of rurivi-devsim logged in: its pages,
// and the device's own records as the simulator holds them.
#include "MainWindowTree.h"

#include "DevsimClientParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <cstring>

#include "CChannelPage.h"
#include "CConfigurePage.h"
#include "CNetworkPage.h"
#include "CSchedulePage.h"
#include "CTimePage.h"
#include "CUpgradePage.h"
#include "CUserPage.h"
#include "logic/CMonitorHandle.h"
#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/devconfig/CChannelNameWidget.h"
#include "pages/devconfig/CDeviceConfig.h"
#include "pages/devconfig/CSubRemoteCfg.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "testsupport/TempFolder.h"
#include "widgets/CInformation.h"
#include "widgets/CSkinStyleSheet.h"


// Indexes count from 0 and names from 1, so two channels give index 0 "Cam1" and index 1 "Cam2".
// Tests compare against these names.
inline std::string RecorderXml(int channels)
{
    std::string xml = "<DevSim>\n  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
                      " analog=\"" + std::to_string(channels) +
                      "\" main=\"160x96\" sub=\"160x96\" fps=\"5\">\n";
    for (int c = 0; c < channels; ++c)
        xml += "    <Channel index=\"" + std::to_string(c) + "\" name=\"Cam" + std::to_string(c + 1) + "\"/>\n";
    return xml + "  </Device>\n</DevSim>\n";
}

class DeviceConfigTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
        DropConfigPage();
    }
    void TearDown() override
    {
        // The page goes before its window, and the handlers are put back to their defaults once
        // the window is gone, so a handler set by one test is not left for the next.
        DropConfigPage();
        window.reset();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }

    // A page an earlier test made follows that test's window: each test builds its own.
    static void DropConfigPage() { delete CGuiCenter::GetInstance()->ExistingPage(10); }

    // A logged-in recorder of the simulator, in the store and the main window.
    void StartRecorder(int channels, const std::string& xml = std::string())
    {
        std::string why;
        // ASSERT leaves only this helper, not the calling test, which therefore checks what it
        // gets from OpenPage as well.
        ASSERT_TRUE(devsim.Start(xml.empty() ? RecorderXml(channels) : xml, &why)) << why;
        window = std::make_unique<FatherTabWidget>();
        window->AddNewTab();
        window->resize(1200, 800);
        window->show();
        DEVICE_INFO device = DevsimDeviceRecord(devsim.Find("dvr"), "Gate");
        ASSERT_EQ(window->AddDevice(&device), 0);
        devId = device.ID;
        ASSERT_GT(devId, 0);
        CMonitorHandle::GetInstance()->LoginDevice(uint32_t(devId));
        // A login handle alone is not enough: the channel count must have arrived too, since pages
        // and dialogs depend on it. The record is handed out with a reference, so each poll that
        // gets one releases it.
        ASSERT_TRUE(WaitFor([&] {
            DEVICE_INFO* d = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
            const bool in = d && d->LoginHandleNow() != 0 && d->TotalChannel == channels;
            if (d)
                d->Release();
            return in;
        }, 15000));
    }

    // Null when no page is held under 10 or when it is of another class; callers assert on it.
    CDeviceConfig* OpenPage()
    {
        window->OpenDeviceConfig(devId);
        return qobject_cast<CDeviceConfig*>(CGuiCenter::GetInstance()->ExistingPage(10));
    }

    // Null when the page or the tab widget is not found. Reload runs even if the page was already
    // in front, so the status seen afterwards belongs to a read made now.
    template <typename Page>
    Page* ShowPage(CDeviceConfig* config)
    {
        auto* page = config->Host()->findChild<Page*>();
        auto* tabs = config->Host()->findChild<QTabWidget*>();
        if (!page || !tabs)
            return nullptr;
        tabs->setCurrentWidget(page);
        page->Reload();
        return page;
    }

    // Shows the dialog and hands it the names read, as the organisation tree does.
    static void HandNamesTo(CChannelNameWidget* dialog)
    {
        // The dialog is also the context object of the connection, so the connection ends with the
        // dialog. Call this before Exec, or the names read have no receiver.
        dialog->show();
        QObject::connect(CConfigureHandle::GetInstance(), &CConfigureHandle::sig_RefreshChannelName, dialog,
                         [dialog](long id) {
                             VG_CHANNELNAME_CFG names;
                             COrgDataStore::GetInstance()->GetChannelNames(int(id), names);
                             dialog->onGetChannelName(names, 0);
                         });
    }

    // The device's own record, as the simulator holds it.
    QByteArray Record(int command, int channel, int size = 0)
    {
        // A good answer is "OK " followed by hex digits; the three leading characters are cut off
        // before decoding. Anything else gives an empty array, on which IntAt returns 0.
        const std::vector<std::string> answer =
            devsim.Control("record dvr " + std::to_string(command) + " " + std::to_string(channel) + " " +
                           std::to_string(size));
        if (answer.empty() || answer[0].rfind("OK ", 0) != 0)
            return {};
        return QByteArray::fromHex(QByteArray::fromStdString(answer[0].substr(3)));
    }

    // Copies four bytes in the host's byte order, without needing alignment. When they do not fit,
    // as with at 80 in an array of 83 bytes, the result is 0, so an expected 0 does not prove that
    // the field was there.
    static int32_t IntAt(const QByteArray& bytes, int at)
    {
        int32_t value = 0;
        if (bytes.size() >= at + 4)
            std::memcpy(&value, bytes.constData() + at, 4);
        return value;
    }

    CDevSimProcess devsim;
    std::unique_ptr<FatherTabWidget> window;
    // Stays 0 until StartRecorder has added the device.
    int devId = 0;
};

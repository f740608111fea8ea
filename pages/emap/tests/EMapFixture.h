#pragma once
// A fresh organisation folder with two devices in the data store, the staged dark skin, and picture
// files to add as maps, for each e-map test.

#include <gtest/gtest.h>

#include <QStringList>

#include <tinyxml.h>

#include "CMapFile.h"
#include "CStoreReport.h"
#include "TestPicture.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "testsupport/TempQtFolder.h"

class EMapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGlobalContext& program = *CGlobalContext::GetInstance();
        program.OrgPath = files.Org();
        const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + QStringLiteral("/ResourcesBlank");
        program.Style = 1;
        program.ResourcePath = skin;
        program.QssPath = skin + QStringLiteral("/Qss");
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        ORG_INFO org;
        org.OrgID = 0;
        store::CopyTextField(org.OrgName, "Hall");
        orgId = store->AddOrg(org);
        gate = AddDevice("Gate", "10.0.0.7");
        yard = AddDevice("", "10.0.0.8");
        reports.clear();
        LogRecords();
        CStoreReport::SetHandler([](const QString& text) { reports.append(text); });
    }
    void TearDown() override
    {
        CStoreReport::SetHandler(nullptr);
        COrgDataStore::ReleaseInstance();
        CGlobalContext::GetInstance()->OrgPath.clear();
    }

    int AddDevice(const char* name, const char* address)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, address);
        device.OrgID = orgId;
        device.TotalChannel = 4;
        device.AlarmChannel = 2;
        return store->AddDevice(&device, false);
    }

    // A picture file outside the maps folder.
    QString Picture(const QString& name, int w = 800, int h = 600, QColor colour = QColor(70, 110, 90))
    {
        return WriteTestPicture(sources, name, w, h, colour);
    }

    // The texts of the operation-log records posted since the last call.
    static QStringList LogRecords()
    {
        QStringList texts;
        Inner_Msg_t msg{};
        while (CGlobalContext::GetInstance()->TakeMsg(msg) == 0)
            if (msg.msgId == 5 && msg.msgKind == MsgKind_Notify && msg.param2 == 10)
                texts << QString::fromUtf8(msg.text1);
        return texts;
    }

    QByteArray MapFileBytes() const { return files.Read(QStringLiteral("maps/map.info")); }

    StoreTestTree files;
    TempQtFolder sources;
    COrgDataStore* store = nullptr;
    int orgId = 0;
    int gate = 0;
    int yard = 0;
    static inline QStringList reports;
};

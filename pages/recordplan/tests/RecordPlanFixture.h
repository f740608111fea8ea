#pragma once
// A fresh organisation store with one device NVR-Hall and the record plan's two files in a
// throw-away organisation folder; Config.ini lies there too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <functional>

#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

// Runs `answer` on the modal widget that the next modal call opens.
inline void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
    });
}

class RecordPlanFixture : public ::testing::Test {
protected:
    // Files written before the store loads them.
    virtual void WriteFiles() {}

    void SetUp() override
    {
        m_savedOrgPath = CGlobalContext::GetInstance()->OrgPath;
        CGlobalContext::GetInstance()->OrgPath = tree.Org() + "/";
        WriteFiles();
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        ORG_INFO org;
        org.OrgID = 0;
        store::CopyTextField(org.OrgName, "Site");
        const int orgId = store->AddOrg(org);
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, "NVR-Hall");
        store::CopyTextField(device.Adress, "10.0.0.9");
        device.OrgID = orgId;
        device.TotalChannel = 4;
        devId = store->AddDevice(&device, false);
        ASSERT_GT(devId, 0);
    }
    void TearDown() override
    {
        COrgDataStore::ReleaseInstance();
        CGlobalContext::GetInstance()->OrgPath = m_savedOrgPath;
    }

    QByteArray ReadOrgFile(const QString& name) const
    {
        QFile file(tree.Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StoreTestTree tree;
    COrgDataStore* store = nullptr;
    int devId = 0;

private:
    QString m_savedOrgPath;
};

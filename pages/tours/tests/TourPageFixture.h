#pragma once
// A fresh organisation store (tour plan file included) with one device of four channels, the dark
// skin of the staged tree, and helpers to read the tour plan file back.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdlib>

#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

class TourPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGlobalContext* context = CGlobalContext::GetInstance();
        const QString stage = QString::fromLocal8Bit(std::getenv("RURIVI_STAGE"));
        context->ResourcePath = stage + "/ResourcesBlank";
        context->QssPath = context->ResourcePath + "/Qss";
        context->TourPlan = nullptr;
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, "Gate");
        store::CopyTextField(device.Adress, "10.0.0.7");
        device.TotalChannel = 4;
        devId = store->AddDevice(&device, false);
        ASSERT_GT(devId, 0);
    }
    void TearDown() override
    {
        CGlobalContext::GetInstance()->TourPlan = nullptr;
        COrgDataStore::ReleaseInstance();
    }

    XMLMonitorScheme* Scheme() const { return store->GetMonitorScheme(); }
    QByteArray TourFile() const
    {
        QFile file(files.Path(XMLMonitorScheme::kFileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A plan in the store with tasks named after `names`, each of 4 windows and 10 s.
    XMLPlan* PlanWithTasks(const char* planName, std::initializer_list<const char*> names)
    {
        XMLPlan* plan = Scheme()->AddPlan(planName);
        for (const char* name : names)
            plan->AddTask(new XMLTask(0, name, 4, 10));
        return plan;
    }

    StoreTestTree files;
    COrgDataStore* store = nullptr;
    int devId = 0;
};

inline std::vector<std::string> TaskNames(XMLPlan* plan)
{
    std::vector<std::string> names;
    for (const XMLTask* task : plan->Tasks())
        names.push_back(task->name);
    return names;
}

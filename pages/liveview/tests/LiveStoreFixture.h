#pragma once
// A fresh organisation store, the main window's signals and a recording host for each test; the
// built-in administrator is the current user.

#include <gtest/gtest.h>

#include "FakeMainWindow.h"
#include "RecordingHost.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CMainWindowLink.h"

class LiveStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        CMainWindowLink::Set(&main);
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->CurrentUser = QStringLiteral("admin");
        context->ChannelRights.clear();
        context->DeviceRights.clear();
        context->ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    }
    void TearDown() override
    {
        CMainWindowLink::Set(nullptr);
        COrgDataStore::ReleaseInstance();
    }

    StoreTestTree files;
    COrgDataStore* store = nullptr;
    FakeMainWindow main;
    RecordingHost host;
};

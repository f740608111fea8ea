#pragma once
// The organisation data store, loaded over a fresh organisation folder with the default device file.

#include "store/COrgDataStore.h"
#include "StoreTestTree.h"

#include <gtest/gtest.h>

class OrgStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        XMLDeviceInfo::CreateDefaultFile();
        Start();
    }
    void TearDown() override { COrgDataStore::ReleaseInstance(); }

    // A new process: the store is made again and loads the files.
    void Start()
    {
        COrgDataStore::ReleaseInstance();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
    }

    StoreTestTree tree;
    COrgDataStore* store = nullptr;
};

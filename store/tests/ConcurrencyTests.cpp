// Threads that walk and change the store at once, record index use from several threads, and
// recycling requests that race. Run again under ThreadSanitizer by scripts/test.sh.

#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"
#include "store/TextField.h"
#include "StoreTestTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// The number becomes part of the address, so devices with different numbers are distinct records.
DEVICE_INFO Device(int n)
{
    DEVICE_INFO d;
    store::CopyTextField(d.Adress, ("P2P-" + std::to_string(n)).c_str());
    d.bIp = 5;
    return d;
}

}  // namespace

TEST(StoreThreads, WalksOnDifferentThreadsDoNotDisturbEachOther)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    // Ids of the 200 devices that are never deleted. Each walk must meet all of them, whatever the
    // changer does meanwhile.
    std::set<int> stable;
    for (int i = 0; i < 200; ++i) {
        DEVICE_INFO d = Device(i);
        stable.insert(store->AddDevice(&d, false));
    }
    std::atomic<bool> done{false};
    // Threads count their failures here, and the test checks the sum once after they have ended.
    std::atomic<int> failures{0};

    // One thread keeps adding, changing and deleting devices and updating the run-time tables.
    std::thread changer([&] {
        // Starts well above the 0 to 199 used for the stable devices, so no address is repeated.
        int n = 1000;
        while (!done) {
            DEVICE_INFO d = Device(n++);
            const int id = store->AddDevice(&d, false);
            DEVICE_INFO changed = d;
            changed.Port = n;
            // Changes a stable device while others walk over it. It is modified and not removed,
            // so the walkers must still see it.
            store->ModifyDevice(*stable.begin(), &changed);
            store->SetDevLoginState(id, 2);
            store->SetStreamEntry(std::to_string(id) + ":0", LIVE_STREAM_ENTRY());
            // The remainder limits the table to 50 keys, so entries are soon overwritten as well
            // as added.
            store->SetLocalRecordState(std::to_string(n % 50) + ":0", n % 2 == 0);
            store->DeleteDevice(id);
        }
    });
    std::vector<std::thread> walkers;
    for (int t = 0; t < 4; ++t) {
        walkers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                std::set<int> seen;
                int last = 0;
                // GetNextDevice takes no position, so the store has to remember one for each
                // thread. With a shared position, four walkers would skip devices for each other.
                for (DEVICE_INFO* d = store->GetFirstDevice(); d; d = store->GetNextDevice()) {
                    if (d->ID <= last)
                        ++failures;   // an interleaved walk would jump back or repeat
                    last = d->ID;
                    seen.insert(d->ID);
                    // The walk hands out each record with a reference for the caller. Until it is
                    // released, the record stays readable even if the changer deletes the device.
                    d->Release();
                }
                for (int id : stable)
                    if (!seen.count(id))
                        ++failures;
                ORG_INFO org;
                int orgs = 0;
                for (int r = store->GetFirstOrg(org); r == 0; r = store->GetNextOrg(org))
                    ++orgs;
                // The default file holds one organisation, the root, and the changer adds none, so
                // each walk must count exactly 1.
                if (orgs != 1)
                    ++failures;
                bool on = false;
                std::string key;
                // The body is empty on purpose: which keys appear depends on timing, so the walk
                // is run for its access to the table and not for its result.
                for (int r = store->GetFirstLocalRecord(on, key); r == 0; r = store->GetNextLocalRecord(on, key)) {
                }
                std::list<ORG_DEVICE_ITEM> items;
                store->GetOrgDeviceTree(0, items);
            }
        });
    }
    for (auto& w : walkers)
        w.join();
    // Set after the walkers are joined, so that changes go on during all their rounds. It must
    // come before the join below, because the changer loops until it sees the flag.
    done = true;
    changer.join();
    EXPECT_EQ(failures.load(), 0);
    COrgDataStore::ReleaseInstance();
}

TEST(StoreThreads, HoldersKeepRecordsThatOtherThreadsDelete)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    std::vector<int> ids;
    for (int i = 0; i < 100; ++i) {
        DEVICE_INFO d = Device(i);
        ids.push_back(store->AddDevice(&d, false));
    }
    std::vector<DEVICE_INFO*> held;
    // All references are taken before the deleter starts; later, a lookup could find the device
    // already gone.
    for (int id : ids)
        held.push_back(store->GetDeviceInfo(id));
    std::thread deleter([&] {
        for (int id : ids)
            store->DeleteDevice(id);
    });
    std::thread reader([&] {
        for (DEVICE_INFO* d : held) {
            // The device may or may not have been deleted by now. The read works in both cases
            // because of the reference in `held`.
            EXPECT_GT(d->ID, 0);
            d->Release();   // the last reference frees the record, wherever that happens
        }
    });
    deleter.join();
    reader.join();
    EXPECT_EQ(store->GetFirstDevice(), nullptr);
    COrgDataStore::ReleaseInstance();
}

TEST(StoreThreads, AlarmLinkUsersTakeTheLock)
{
    StoreTestTree tree;
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value, since the loop goes on changing it while the thread runs.
        threads.emplace_back([store, t] {
            for (int i = 0; i < 200; ++i) {
                store->LockAlarmLink();
                XMLAlarmLink* links = store->GetAlarmLinkStore();
                // The thread number is the device id, so threads do not share records, but they do
                // share the store's containers. The lock is therefore held from this lookup until
                // the clone is made.
                AlarmLinkDevice* d = links->GetDevice(t, i % 8, 0);
                if (!d)
                    d = links->AddDevice(t, i % 8, 0);
                AlarmLinkConfig* c = d->GetConfig(1);
                if (!c)
                    c = d->AddConfig(1);
                c->AddPolicy(AlarmLinkPolicy());
                std::unique_ptr<AlarmLinkConfig> clone(c->Clone());
                store->UnlockAlarmLink();
                clone->ClearPolicies();   // the clone belongs to this thread
            }
        });
    }
    for (auto& t : threads)
        t.join();
    store->LockAlarmLink();
    EXPECT_EQ(store->SaveAlarmLink(), 0);
    store->UnlockAlarmLink();
    COrgDataStore::ReleaseInstance();
}

TEST(IndexThreads, InsertsQueriesAndRecyclingRequestsFromManyThreads)
{
    StoreTestTree tree;
    const QString folder = tree.Path("HandleRecord");
    QDir().mkpath(folder);
    StoreEnvironment::SetStorageSettings(folder, 1);
    CRecordFileManager* manager = CRecordFileManager::GetInstance();
    std::atomic<int> files{0};
    // Replaces the real disk check: more than 20 files count as a lack of space (-2), fewer as
    // enough (0). It refers to the local `files`, so the manager is released before the test
    // returns.
    manager->SetSpaceCheck([&](const QString&, uint32_t) { return files.load() > 20 ? -2 : 0; });

    std::vector<std::thread> threads;
    std::atomic<int> inserted{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Thread and round are both in the name, which gives 4 x 25 = 100 different files.
                const QString path = QString("%1/t%2-%3.h264").arg(folder).arg(t).arg(i);
                {
                    QFile f(path);
                    f.open(QIODevice::WriteOnly);
                }
                ++files;
                RECORD_FILE_INFO r{};
                r.devID = 1;
                r.recordType = 4;
                // Start times run from 1000 to 1024 and repeat across threads, so records of the
                // same second meet in the index. All of them lie within the query's range of 0 to
                // 5000.
                r.startTime = 1000 + i;
                r.endTime = 1001 + i;
                store::CopyTextField(r.filePath, path.toUtf8().constData());
                if (manager->AddRecordFile(r))
                    ++inserted;
                // The flag is true in rounds 0, 5, 10, 15 and 20, so both kinds of request race
                // with each other and with the inserts.
                manager->StartRecycle(1, i % 5 == 0);
                RECORD_QUERY_COND c{};
                c.devID = 1;
                c.recordType = 4;
                c.startTime = 0;
                c.endTime = 5000;
                c.maxRows = 320;
                RECORD_FILE_INFO out[320];
                manager->QueryRecordFiles(c, out, 320);
                // Counted anew from the folder, because recycling removes files without lowering
                // the counter.
                files = QDir(folder).entryList(QDir::Files).size();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    manager->StartRecycle(1, true);
    // No insert may be refused while recycling runs, so all 100 must have succeeded, even though
    // many of the files are gone by now.
    EXPECT_EQ(inserted.load(), 100);
    EXPECT_LE(QDir(folder).entryList(QDir::Files).size(), 21);
    CRecordFileManager::ReleaseInstance();
}

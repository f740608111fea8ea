#pragma once
// The single entry to the local record index: local searches that forget vanished files, new
// entries for finished recordings and snapshots, and disk recycling on its own thread, which
// deletes the oldest manual recordings of the record drive until enough space is free.

#include "app/CMyThread.h"
#include "store/CRecordIndexDB.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

class CRecordFileManager : public CMyThread {
public:
    // Free-space check of a folder against a minimum in MiB: 0 more free than the minimum, -2 as
    // much or less, -1 the query failed.
    using SpaceCheck = std::function<int(const QString& folder, uint32_t minimumMiB)>;

    static CRecordFileManager* GetInstance();
    static void ReleaseInstance();

    int QueryRecordFiles(const RECORD_QUERY_COND& cond, RECORD_FILE_INFO* out, int room);
    bool AddRecordFile(const RECORD_FILE_INFO& record);
    void StartRecycle(int kind, bool wait);
    void StopRecycle();

    // Replaces the free-space check (the default asks the platform layer).
    void SetSpaceCheck(SpaceCheck check);
    static int CheckDiskSpace(const QString& folder, uint32_t minimumMiB);

    CRecordIndexDB& Index() { return m_index; }

private:
    CRecordFileManager();
    ~CRecordFileManager() override;

    // What one run of the recycling thread works on.
    struct RecyclePass {
        QString folder;
        QString drive;
        bool knowsFileSystem = false;
        dev_t fileSystem = 0;        // the record folder's file system
        qint64 lastRow = 0;          // the walk over the index goes on after this row
    };

    static void* RecycleEntry(void* self);
    void RecycleLoop();
    // One turn; false when the pass is over.
    bool RecycleTurn(RecyclePass& pass, uint32_t minimumMiB);
    static bool OnRecordFileSystem(const RecyclePass& pass, const std::string& path);
    int CheckSpace(const QString& folder, uint32_t minimumMiB);
    void EndPass();

    CRecordIndexDB m_index;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_stop = false;
    bool m_request = false;
    bool m_running = false;
    SpaceCheck m_spaceCheck;

    static std::mutex s_instanceLock;
    static CRecordFileManager* s_instance;
};

#include "store/CRecordFileManager.h"

#include "platform/Platform.h"
#include "store/FileSystemId.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"

#include <QByteArray>

#include <unistd.h>

#include <list>
#include <vector>

std::mutex CRecordFileManager::s_instanceLock;
CRecordFileManager* CRecordFileManager::s_instance = nullptr;

namespace {
constexpr int kRowsPerTurn = 50;
constexpr int kFilesPerTurn = 10;
}  // namespace

CRecordFileManager* CRecordFileManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance)
        s_instance = new CRecordFileManager();
    return s_instance;
}

void CRecordFileManager::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    delete s_instance;
    s_instance = nullptr;
}

CRecordFileManager::CRecordFileManager() : CMyThread(nullptr), m_spaceCheck(&CRecordFileManager::CheckDiskSpace)
{
    m_index.Open();
    // Every table the queries use exists, so a search of timed recordings never fails on a fresh file.
    m_index.CreateTable(CRecordIndexDB::kManualRecord);
    m_index.CreateTable(CRecordIndexDB::kTimeRecord);
    m_index.CreateTable(CRecordIndexDB::kPicture);
}

CRecordFileManager::~CRecordFileManager()
{
    StopRecycle();
    m_index.Close();
}

int CRecordFileManager::CheckDiskSpace(const QString& folder, uint32_t minimumMiB)
{
    uint64_t freeBytes = 0;
    if (!platform::GetDiskFreeSpace(folder.toLocal8Bit().toStdString(), &freeBytes))
        return -1;
    return freeBytes / (1024 * 1024) > minimumMiB ? 0 : -2;
}

void CRecordFileManager::SetSpaceCheck(SpaceCheck check)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_spaceCheck = check ? std::move(check) : SpaceCheck(&CRecordFileManager::CheckDiskSpace);
}

int CRecordFileManager::CheckSpace(const QString& folder, uint32_t minimumMiB)
{
    SpaceCheck check;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        check = m_spaceCheck;
    }
    return check(folder, minimumMiB);
}

int CRecordFileManager::QueryRecordFiles(const RECORD_QUERY_COND& cond, RECORD_FILE_INFO* out, int room)
{
    std::list<RECORD_FILE_INFO> rows;
    const int found = m_index.QueryByCondition(cond, rows);
    if (found <= 0)
        return found;
    const int kind = CRecordIndexDB::TableKindOf(cond.bPicture != 0, cond.recordType);
    int count = 0;
    for (RECORD_FILE_INFO& row : rows) {
        const std::string path = store::FieldText(row.filePath);
        if (!FileSystemId::Exists(path)) {
            m_index.DeleteByStoredPath(QByteArray::fromStdString(path), kind);
            continue;
        }
        if (!out || count >= room)
            continue;
        row.bPicture = cond.bPicture;
        out[count++] = row;
    }
    return count;
}

bool CRecordFileManager::AddRecordFile(const RECORD_FILE_INFO& record)
{
    return m_index.Insert(record);
}

void CRecordFileManager::StartRecycle(int kind, bool wait)
{
    (void)kind;   // recycling the record drive is the only kind there is
    std::unique_lock<std::mutex> lock(m_lock);
    m_request = true;
    if (!m_running) {
        // The previous run has ended its loop; collect its thread before starting the next.
        lock.unlock();
        CMyThread::wait();
        lock.lock();
        if (!m_running) {
            m_running = true;
            m_stop = false;
            SetFunc(&CRecordFileManager::RecycleEntry, this);
            start();
        }
    }
    if (wait)
        m_ended.wait(lock, [this] { return !m_running; });
}

void CRecordFileManager::StopRecycle()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    CMyThread::wait();
}

void* CRecordFileManager::RecycleEntry(void* self)
{
    static_cast<CRecordFileManager*>(self)->RecycleLoop();
    return nullptr;
}

void CRecordFileManager::EndPass()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_request = false;
}

void CRecordFileManager::RecycleLoop()
{
    RecyclePass pass;
    pass.folder = StoreEnvironment::RecordFolder();
    pass.drive = CRecordIndexDB::DriveName(pass.folder);
    pass.knowsFileSystem = FileSystemId::Of(pass.folder.toLocal8Bit().toStdString(), &pass.fileSystem);
    uint32_t minimum = StoreEnvironment::MiniLimitSpace();
    if (minimum == 0)
        minimum = 1;
    for (;;) {
        {
            // Deciding to end and clearing the running mark are one step under the lock, so a
            // request that arrives now either sees this run going on or starts a new one.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stop || !m_request) {
                m_running = false;
                m_ended.notify_all();
                return;
            }
        }
        if (!RecycleTurn(pass, minimum))
            EndPass();
    }
}

bool CRecordFileManager::OnRecordFileSystem(const RecyclePass& pass, const std::string& path)
{
    dev_t fileSystem = 0;
    return pass.knowsFileSystem && FileSystemId::Of(path, &fileSystem) && fileSystem == pass.fileSystem;
}

bool CRecordFileManager::RecycleTurn(RecyclePass& pass, uint32_t minimumMiB)
{
    if (CheckSpace(pass.folder, minimumMiB) != -2)
        return false;   // enough space, or the space cannot be known: nothing is deleted
    if (!pass.knowsFileSystem)
        return false;   // no record folder: no file system to free
    std::list<CRecordIndexDB::IndexedRecord> rows;
    if (m_index.QueryByDriveAfter(pass.drive, pass.lastRow, rows, kRowsPerTurn, CRecordIndexDB::kManualRecord) <= 0)
        return false;
    int handled = 0;
    for (const CRecordIndexDB::IndexedRecord& row : rows) {
        // Paths carry no drive letter here: rows of other file systems are passed over, never deleted.
        const std::string path = store::FieldText(row.record.filePath);
        if (!OnRecordFileSystem(pass, path)) {
            pass.lastRow = row.id;
            continue;
        }
        if (handled++ == kFilesPerTurn)
            break;
        pass.lastRow = row.id;
        if (FileSystemId::Exists(path) && ::unlink(path.c_str()) != 0)
            continue;   // held open or protected: the row stays and the pass goes on after it
        m_index.DeleteByStoredPath(QByteArray::fromStdString(path), CRecordIndexDB::kManualRecord);
    }
    // The walk goes on after the last row seen, so rows that stay are never handled twice in a pass.
    return true;
}

#include "store/CRecordFileManager.h"

#include "platform/Platform.h"
#include "store/StoreEnvironment.h"

#include <QFile>
#include <QFileInfo>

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
        const QString path = QString::fromUtf8(row.filePath);
        if (!QFileInfo::exists(path)) {
            m_index.DeleteByPath(path, kind);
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
    const QString folder = StoreEnvironment::RecordFolder();
    const QString drive = CRecordIndexDB::DriveName(folder);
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
        if (!RecycleTurn(folder, drive, minimum))
            EndPass();
    }
}

bool CRecordFileManager::RecycleTurn(const QString& folder, const QString& drive, uint32_t minimumMiB)
{
    if (CheckSpace(folder, minimumMiB) != -2)
        return false;   // enough space, or the space cannot be known: nothing is deleted
    std::list<RECORD_FILE_INFO> rows;
    if (m_index.QueryByDrive(drive, rows, kRowsPerTurn, CRecordIndexDB::kManualRecord) <= 0)
        return false;
    int handled = 0;
    bool progressed = false;
    for (const RECORD_FILE_INFO& row : rows) {
        if (handled++ == kFilesPerTurn)
            break;
        const QString path = QString::fromUtf8(row.filePath);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            continue;   // held open or protected: the row stays
        m_index.DeleteByPath(path, CRecordIndexDB::kManualRecord);
        progressed = true;
    }
    // A turn that could free nothing would only repeat itself.
    return progressed;
}

/*
 * Loads the catalogue's vendor libraries and answers lookups by vendor id or play number. A
 * constructor reads the catalogue of its program folder; LoadAll then creates one wrapper per
 * library, owned by the two maps, and fills the table from vendor to play number. Until LoadAll
 * has run, the lookups find nothing and GetDecodeType gives -1. Pointers handed out are borrowed
 * and end with the manager.
 */
#include "logic/CSdkManager.h"

#include <QDir>

#include "app/CAppFolder.h"
#include "app/CGlobalContext.h"
#include "platform/Platform.h"

namespace {

void Log(const QString& text)
{
    platform::OutputDebugString(text.toStdString());
}

CNetSdkWrapper::P2PServer P2PServerOfContext()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CNetSdkWrapper::P2PServer p2p;
    p2p.address = context->ServerIP.toUtf8();
    p2p.port = context->ServerPort;
    p2p.loginName = context->LoginName.toUtf8();
    p2p.loginPassword = context->LoginPwd.toUtf8();
    p2p.kind = context->type;
    return p2p;
}

// Walks a table by its shared cursor.
template <typename Map>
auto* First(Map& map, typename Map::iterator& cursor)
{
    cursor = map.begin();
    return cursor == map.end() ? nullptr : cursor->second.get();
}

template <typename Map>
auto* Next(Map& map, typename Map::iterator& cursor)
{
    // The cursor must not move past the end. It rests there after loading, so Next answers null
    // until First has started a walk.
    if (cursor != map.end())
        ++cursor;
    return cursor == map.end() ? nullptr : cursor->second.get();
}

}  // namespace

CSdkManager* CSdkManager::GetInstance()
{
    // A function-local static is constructed once even when several threads make the first call,
    // and its destructor unloads the libraries at exit.
    static CSdkManager manager{FollowApplication{}};
    return &manager;
}

CSdkManager::CSdkManager(FollowApplication) : m_followsApplication(true)
{
    UseProgramFolder(CAppFolder::Path());
}

CSdkManager::CSdkManager(const QString& programFolder, const CNetSdkWrapper::P2PServer& p2p) : m_p2p(p2p)
{
    UseProgramFolder(programFolder);
}

CSdkManager::~CSdkManager()
{
    UnloadAll();
}

void CSdkManager::UseProgramFolder(const QString& folder)
{
    // The absolute form lets ReloadIfMoved compare folders as plain text. The reset also gives the
    // decode table its first values, as the array has no initialiser.
    m_programFolder = QDir(folder).absolutePath();
    Load(m_programFolder + QStringLiteral("/SDK/SDKInfo.xml"));
    ResetDecodeTable();
}

void CSdkManager::ResetDecodeTable()
{
    for (int& playNumber : m_decodeTable)
        playNumber = -1;
}

void CSdkManager::LoadAll()
{
    // Only the program's own manager refreshes its folder and server data; one built with explicit
    // values keeps them. This has to come before LoadNetSdks, which passes m_p2p to each wrapper's
    // constructor.
    if (m_followsApplication) {
        ReloadIfMoved();
        m_p2p = P2PServerOfContext();
    }
    LoadNetSdks();
    LoadPlaySdks();
}

std::vector<std::string> CSdkManager::FolderLibraryFiles(const QString& programFolder)
{
    const QDir folder(programFolder + QStringLiteral("/SDK"));
    std::vector<std::string> files;
    for (const QString& name : folder.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
        files.push_back(folder.absoluteFilePath(name).toStdString());
    return files;
}

void CSdkManager::ReloadIfMoved()
{
    const QString folder = QDir(CAppFolder::Path()).absolutePath();
    if (folder != m_programFolder)
        UseProgramFolder(folder);
}

// The libraries find their own dependencies in their folder through their run path, so loading
// needs no switch of the working directory.
void CSdkManager::LoadNetSdks()
{
    for (const auto& [vendorId, entry] : NetEntries()) {
        const QString path = SdkFolder() + QLatin1Char('/') + QString::fromUtf8(entry.path);
        const QString folder = SdkFolder() + QLatin1Char('/') + QString::fromUtf8(entry.Dirpath);
        // Done before the check for a loaded library, so a repeated LoadAll refills a table that a
        // folder change has reset. The number is noted even if the library then fails to load.
        // Vendor 12 lies outside the table: its library is loaded, but GetDecodeType(12) stays -1.
        if (vendorId >= 0 && vendorId < kDecodeTableSize)
            m_decodeTable[vendorId] = entry.decode;
        // A further LoadAll keeps the wrappers it has, so pointers already handed out stay valid;
        // libraries that failed before are tried again.
        if (m_netSdks.count(vendorId))
            continue;
        Log(QStringLiteral("----load network library %1----").arg(path));
        auto wrapper = std::make_unique<CNetSdkWrapper>(vendorId, path, folder, m_p2p);
        // A wrapper whose library did not load is destroyed at the end of this turn, so the map
        // holds loaded ones only.
        if (wrapper->IsLoaded())
            m_netSdks[vendorId] = std::move(wrapper);
    }
    m_netCursor = m_netSdks.end();
}

void CSdkManager::LoadPlaySdks()
{
    for (const auto& [playNumber, entry] : PlayEntries()) {
        if (m_playSdks.count(playNumber))
            continue;
        const QString path = SdkFolder() + QLatin1Char('/') + QString::fromUtf8(entry.path);
        Log(QStringLiteral("----load play library %1----").arg(path));
        void* module = platform::LoadLibrary(path.toStdString());
        // One library that fails is logged and skipped; the others still load.
        if (!module) {
            Log(QStringLiteral("------%1: %2").arg(path, QString::fromStdString(platform::LastLibraryError())));
            continue;
        }
        m_playSdks[playNumber] = std::make_unique<CPlaySdkWrapper>(playNumber, module, path);
    }
    m_playCursor = m_playSdks.end();
}

void CSdkManager::UnloadAll()
{
    // Detach has to come before clear, which destroys the wrappers.
    for (auto& [vendorId, wrapper] : m_netSdks)
        wrapper->Detach();
    m_netSdks.clear();
    for (auto& [playNumber, wrapper] : m_playSdks)
        if (wrapper->Module())
            platform::FreeLibrary(wrapper->Module());
    m_playSdks.clear();
    // Clearing the maps leaves a cursor that stood on an entry dangling, so both are set back to
    // the end.
    m_netCursor = m_netSdks.end();
    m_playCursor = m_playSdks.end();
}

CNetSdkWrapper* CSdkManager::GetNetSdk(int vendorId) const
{
    // find is used because operator[] would insert an empty entry for an unknown id, changing a
    // table that is read without a lock.
    auto it = m_netSdks.find(vendorId);
    return it == m_netSdks.end() ? nullptr : it->second.get();
}

CPlaySdkWrapper* CSdkManager::GetPlaySdk(int playNumber) const
{
    auto it = m_playSdks.find(playNumber);
    return it == m_playSdks.end() ? nullptr : it->second.get();
}

int CSdkManager::GetDecodeType(int vendorId) const
{
    return vendorId >= 0 && vendorId < kDecodeTableSize ? m_decodeTable[vendorId] : -1;
}

CNetSdkWrapper* CSdkManager::FirstNetSdk()
{
    return First(m_netSdks, m_netCursor);
}

CNetSdkWrapper* CSdkManager::NextNetSdk()
{
    return Next(m_netSdks, m_netCursor);
}

CPlaySdkWrapper* CSdkManager::FirstPlaySdk()
{
    return First(m_playSdks, m_playCursor);
}

CPlaySdkWrapper* CSdkManager::LowestPlaySdk() const
{
    // The map is sorted by play number, so its first entry is the lowest.
    return m_playSdks.empty() ? nullptr : m_playSdks.begin()->second.get();
}

CPlaySdkWrapper* CSdkManager::NextPlaySdk()
{
    return Next(m_playSdks, m_playCursor);
}

#pragma once
// The application-wide owner of the vendor libraries: reads the catalogue, loads every network
// library (initialised for its vendor) and every play library it lists from the SDK folder, and
// answers which library serves a vendor or a play number. The tables are fixed once LoadAll has run,
// so the lookups need no lock.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "logic/CNetSdkWrapper.h"
#include "logic/CPlaySdkWrapper.h"
#include "logic/CSdkCatalog.h"

class CSdkManager : public CSdkCatalog {
public:
    static constexpr int kDecodeTableSize = 10;

    // The manager of the program, for the program's folder; made on the first call, gone at exit.
    static CSdkManager* GetInstance();
    // Does nothing: the libraries are unloaded when the process ends.
    static void ReleaseInstance() {}

    // A manager for the runtime tree whose program folder is `programFolder`.
    CSdkManager(const QString& programFolder, const CNetSdkWrapper::P2PServer& p2p);
    // Network libraries are detached (they stay loaded and initialised); play libraries are freed.
    ~CSdkManager() override;
    CSdkManager(const CSdkManager&) = delete;
    CSdkManager& operator=(const CSdkManager&) = delete;

    // Loads every library of the catalogue, network libraries first. Leaves the working directory as it was.
    void LoadAll();
    // The library files of the SDK folder beside the program: the catalogue's libraries and those they
    // load in turn; to be loaded ahead on a thread of their own while the window is built.
    static std::vector<std::string> FolderLibraryFiles(const QString& programFolder);

    CNetSdkWrapper* GetNetSdk(int vendorId) const;
    CPlaySdkWrapper* GetPlaySdk(int playNumber) const;
    // The play number of the vendor's play library; -1 when unset or outside 0-9.
    int GetDecodeType(int vendorId) const;
    bool HasNetSdk(int vendorId) const { return GetNetSdk(vendorId) != nullptr; }
    bool HasPlaySdk(int playNumber) const { return GetPlaySdk(playNumber) != nullptr; }
    int NetSdkCount() const { return int(m_netSdks.size()); }

    // Walks in ascending vendor id (play number); one cursor per table, shared by every caller.
    CNetSdkWrapper* FirstNetSdk();
    CNetSdkWrapper* NextNetSdk();
    CPlaySdkWrapper* FirstPlaySdk();
    CPlaySdkWrapper* NextPlaySdk();
    // The play library of the lowest play number, without the shared cursor: for any thread.
    CPlaySdkWrapper* LowestPlaySdk() const;

    const QString& ProgramFolder() const { return m_programFolder; }

private:
    struct FollowApplication {};
    CSdkManager(FollowApplication);

    void UseProgramFolder(const QString& folder);
    void ReloadIfMoved();
    void LoadNetSdks();
    void LoadPlaySdks();
    void UnloadAll();
    void ResetDecodeTable();

    std::map<int, std::unique_ptr<CNetSdkWrapper>> m_netSdks;
    std::map<int, std::unique_ptr<CNetSdkWrapper>>::iterator m_netCursor = m_netSdks.end();
    std::map<int, std::unique_ptr<CPlaySdkWrapper>> m_playSdks;
    std::map<int, std::unique_ptr<CPlaySdkWrapper>>::iterator m_playCursor = m_playSdks.end();
    QString m_programFolder;
    int m_decodeTable[kDecodeTableSize];
    bool m_followsApplication = false;   // the program's own manager: the folder may move once
    CNetSdkWrapper::P2PServer m_p2p;
};

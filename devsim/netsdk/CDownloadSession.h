#pragma once
// Download of a record file or a time span into a local file. The bytes go to "<path>.part", and
// the file takes its name only once all of the total the device announced arrived; a download that
// ends early, breaks off or is stopped before that keeps the partial name and is never reported
// complete. A name ending in .avi or .mp4 gets that container (see CDownloadContainer). The partial
// file is always a new one (a partial left by an earlier download of the name stays; this one is
// "<path>.2.part" and so on), and no link is followed.

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "CDownloadContainer.h"
#include "CSession.h"
#include "NetSdkModule.h"

class CDownloadSession : public CSession {
public:
    CDownloadSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId, std::string path,
                     NetSdkProgressCallback progress, void* user);
    ~CDownloadSession() override;
    static std::shared_ptr<CDownloadSession> Open(const std::shared_ptr<CDeviceLink>& link, uint32_t mode,
                                                  const void* record, size_t recordSize, const std::string& path,
                                                  NetSdkProgressCallback progress, void* user, int* error);
    int Close() override;

private:
    friend class CSession;
    bool OpenFile();
    // The device counts bytes sent; what counts here is what was written.
    void OnProgress(uint32_t total, uint32_t current);
    // Closes and deletes the partial file (the device refused the download).
    void Discard();
    void OnData(std::vector<uint8_t>& bytes);
    // The device's end, or the connection's: reports the end mark or the failure notice once.
    void OnEnd();
    void OnLost();
    void Report(bool complete);
    bool Ended();
    // Closes the file; it takes its name only when the whole total arrived. True when it did.
    bool FinishFile();

    std::string path_;
    std::string partPath_;
    NetSdkProgressCallback progress_;
    void* user_;
    std::mutex fileMutex_;
    std::FILE* file_ = nullptr;   // open while the download runs; the raw bytes go into it
    std::unique_ptr<CDownloadContainer> container_;   // or, for a container, here
    bool totalKnown_ = false;
    uint32_t total_ = 0;
    uint64_t written_ = 0;
};

#pragma once
// Download of a record file or a time span into a local file. The bytes go to "<path>.part" and
// the file is renamed to its name when the download ends or is stopped, so a half-written file
// never stands under the final name.

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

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
    void OnEnd();
    void FinishFile();

    std::string path_;
    NetSdkProgressCallback progress_;
    void* user_;
    std::mutex fileMutex_;
    std::FILE* file_ = nullptr;
    uint32_t total_ = 0;
    uint32_t written_ = 0;
};

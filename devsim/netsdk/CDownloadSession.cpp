#include "CDownloadSession.h"

#include <cstdio>

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
#include "wire/CByteWriter.h"

CDownloadSession::CDownloadSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                                   std::string path, NetSdkProgressCallback progress, void* user)
    : CSession(std::move(link), handle, remoteId), path_(std::move(path)), progress_(progress), user_(user) {}

CDownloadSession::~CDownloadSession() { FinishFile(); }

bool CDownloadSession::OpenFile() {
    file_ = std::fopen((path_ + ".part").c_str(), "wb");
    return file_ != nullptr;
}

std::shared_ptr<CDownloadSession> CDownloadSession::Open(const std::shared_ptr<CDeviceLink>& link, uint32_t mode,
                                                         const void* record, size_t recordSize,
                                                         const std::string& path, NetSdkProgressCallback progress,
                                                         void* user, int* error) {
    if (path.empty()) {
        *error = NET_SDK_ERR_BAD_ARGUMENT;
        return nullptr;
    }
    auto probe = std::make_shared<CDownloadSession>(link, 0, 0, path, progress, user);
    if (!probe->OpenFile()) {
        *error = NET_SDK_ERR_BAD_ARGUMENT;
        return nullptr;
    }
    const uint32_t remoteId = link->NewSessionId();
    auto session = std::make_shared<CDownloadSession>(link, CNetSdk::Instance().NextHandle(), remoteId, path,
                                                      progress, user);
    session->file_ = probe->file_;
    probe->file_ = nullptr;
    int status = OpenRecording(*link, wire::kDownloadOpen, remoteId, SinkTo(session, false), mode, record, recordSize);
    if (status != 0) {
        session->Discard();
        *error = status;
        return nullptr;
    }
    return session;
}

void CDownloadSession::OnProgress(uint32_t total, uint32_t /*current*/) {
    std::lock_guard<std::mutex> lock(fileMutex_);
    total_ = total;
}

void CDownloadSession::Discard() {
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove((path_ + ".part").c_str());
}

void CDownloadSession::OnData(std::vector<uint8_t>& bytes) {
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        if (!file_) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            platform::OutputDebugString("NetSdkModule: download file write failed: " + path_);
        }
        written_ += static_cast<uint32_t>(bytes.size());
    }
    uint32_t total, written;
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        total = total_;
        written = written_ < total_ ? written_ : total_;
    }
    if (progress_) progress_(handle_, total, written, user_);
}

void CDownloadSession::FinishFile() {
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    if (std::rename((path_ + ".part").c_str(), path_.c_str()) != 0)
        platform::OutputDebugString("NetSdkModule: cannot rename download to " + path_);
}

void CDownloadSession::OnEnd() {
    FinishFile();
    uint32_t total;
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        total = total_;
    }
    if (progress_) progress_(handle_, total, 0xFFFFFFFFu, user_);
}

int CDownloadSession::Close() {
    link_->RemoveSink(remoteId_);
    int result = 1;
    if (!link_->IsLost()) {
        wire::CByteWriter body;
        body.U32(remoteId_);
        result = link_->Request(wire::kDownloadClose, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
    }
    FinishFile();
    return result;
}

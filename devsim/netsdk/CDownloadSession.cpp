#include "CDownloadSession.h"

#include <cstdio>

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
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
    wire::CByteWriter body;
    body.U32(mode).Bytes(record, recordSize);
    std::vector<uint8_t> payload;
    int status = link->Request(wire::kDownloadOpen, body.Data(), 5000, &payload);
    uint32_t remoteId = 0, total = 0;
    wire::CByteReader reader(payload.data(), payload.size());
    if (status == 0 && !(reader.U32(&remoteId) && reader.U32(&total))) status = NET_SDK_ERR_TIMEOUT;
    if (status != 0) {
        std::fclose(probe->file_);
        probe->file_ = nullptr;
        std::remove((path + ".part").c_str());
        *error = status;
        return nullptr;
    }
    auto session = std::make_shared<CDownloadSession>(link, CNetSdk::Instance().NextHandle(), remoteId, path,
                                                      progress, user);
    session->file_ = probe->file_;
    probe->file_ = nullptr;
    session->total_ = total;
    auto sink = std::make_shared<PushSink>();
    std::weak_ptr<CDownloadSession> weak = session;
    sink->onData = [weak](std::vector<uint8_t>& bytes) {
        if (auto self = weak.lock()) self->OnData(bytes);
    };
    sink->onEnd = [weak] {
        if (auto self = weak.lock()) self->OnEnd();
    };
    link->AddSink(remoteId, sink);
    return session;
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
    if (progress_) progress_(handle_, total_, written_ < total_ ? written_ : total_, user_);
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
    if (progress_) progress_(handle_, total_, 0xFFFFFFFFu, user_);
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

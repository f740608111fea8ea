/*
 * Writes a download's pushed bytes into a new partial file and renames it to the requested path
 * only when the byte count equals the announced total. Open makes the file, puts the sink in place
 * and asks the device; OnData then writes and reports progress until the device's end, a lost
 * connection, Close or the destructor finishes the file. A null file_ marks that as done, so a
 * later call to finish finds nothing left to do. The file, the container and the counters are
 * shared between the callbacks and the closing side under fileMutex_.
 */
#include "CDownloadSession.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
#include "wire/CByteWriter.h"

CDownloadSession::CDownloadSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                                   std::string path, NetSdkProgressCallback progress, void* user)
    : CSession(std::move(link), handle, remoteId), path_(std::move(path)), progress_(progress), user_(user) {}

CDownloadSession::~CDownloadSession() { FinishFile(); }

bool CDownloadSession::OpenFile() {
    constexpr int kMostNames = 100;
    for (int n = 1; n <= kMostNames && !file_; ++n) {
        const std::string part = path_ + (n == 1 ? std::string() : "." + std::to_string(n)) + ".part";
        // O_EXCL refuses a name that already exists, so the file opened is one made here. EEXIST
        // moves on to the next number; another error, such as a missing directory, would fail for
        // each name and ends the search.
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        file_ = fdopen(fd, "wb");
        // No stream took over the descriptor, so it is closed here and the empty file removed.
        if (!file_) {
            ::close(fd);
            std::remove(part.c_str());
            return false;
        }
        partPath_ = part;
    }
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
    // A throwaway session makes the file before an id and a handle are taken. Its file_ is cleared
    // after the hand-over below, as its destructor would otherwise close the stream that the real
    // session writes to.
    auto probe = std::make_shared<CDownloadSession>(link, 0, 0, path, progress, user);
    if (!probe->OpenFile()) {
        *error = NET_SDK_ERR_BAD_ARGUMENT;
        return nullptr;
    }
    const uint32_t remoteId = link->NewSessionId();
    auto session = std::make_shared<CDownloadSession>(link, CNetSdk::Instance().NextHandle(), remoteId, path,
                                                      progress, user);
    session->file_ = probe->file_;
    session->partPath_ = probe->partPath_;
    probe->file_ = nullptr;
    // Into the partial file made new above (the container writer opens it again by its name).
    session->container_ = CDownloadContainer::ForName(path, session->partPath_);
    auto sink = SinkTo(session, false);
    // Weak, so that the sink does not keep the session alive; a loss reported after the session is
    // gone does nothing.
    std::weak_ptr<CDownloadSession> weak = session;
    sink->onLost = [weak] {
        if (auto self = weak.lock()) self->OnLost();
    };
    uint32_t total = 0;
    int status = OpenRecording(*link, wire::kDownloadOpen, remoteId, sink, mode, record, recordSize, &total);
    if (status != 0) {
        session->Discard();
        *error = status;
        return nullptr;
    }
    // The worker may already be delivering data, hence the lock. Until a total is known OnData
    // reports 0 of 0, because it caps the count at total_.
    std::lock_guard<std::mutex> lock(session->fileMutex_);
    session->total_ = total;
    session->totalKnown_ = true;
    return session;
}

void CDownloadSession::OnProgress(uint32_t total, uint32_t /*current*/) {
    std::lock_guard<std::mutex> lock(fileMutex_);
    total_ = total;
    totalKnown_ = true;
}

void CDownloadSession::Discard() {
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (!file_) return;
    container_.reset();
    std::fclose(file_);
    file_ = nullptr;
    std::remove(partPath_.c_str());
}

void CDownloadSession::OnData(std::vector<uint8_t>& bytes) {
    uint32_t total, written;
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        if (!file_) return;
        if (container_) {
            container_->Feed(bytes.data(), bytes.size());
        } else if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            platform::OutputDebugString("NetSdkModule: download file write failed: " + path_);
        }
        // With a container this still counts the received bytes, not the size of the AVI or MP4
        // file, so it stays comparable with the device's total.
        written_ += bytes.size();
        total = total_;
        // Capped to fit the callback's 32 bits: 1200 bytes of an announced 1000 are reported as
        // 1000.
        written = written_ < total_ ? static_cast<uint32_t>(written_) : total_;
    }
    // Called without the lock, since a callback that closes the session takes fileMutex_ again in
    // FinishFile.
    if (progress_) progress_(handle_, total, written, user_);
}

bool CDownloadSession::FinishFile() {
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (!file_) return false;
    // Finish has to come before the reset, which destroys the recorder. Raw bytes have no such
    // step and are judged by the count alone.
    const bool whole = !container_ || container_->Finish();
    container_.reset();
    std::fclose(file_);
    file_ = nullptr;
    if (!whole) {
        platform::OutputDebugString("NetSdkModule: the download " + path_ + " holds no whole recording");
        return false;
    }
    // The match must be exact: with a total of 1000, both 999 and 1001 bytes leave the file under
    // its partial name.
    if (!totalKnown_ || written_ != total_) {
        platform::OutputDebugString("NetSdkModule: download of " + path_ + " incomplete: " +
                                    std::to_string(written_) + " of " + std::to_string(total_) + " bytes");
        return false;
    }
    if (std::rename(partPath_.c_str(), path_.c_str()) != 0) {
        platform::OutputDebugString("NetSdkModule: cannot rename download to " + path_);
        return false;
    }
    return true;
}

void CDownloadSession::Report(bool complete) {
    uint32_t total;
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        total = total_;
    }
    // The end mark or failure notice goes where OnData passes the byte count.
    if (progress_) progress_(handle_, total, complete ? NET_SDK_PROGRESS_END : NET_SDK_PROGRESS_FAILED, user_);
}

bool CDownloadSession::Ended() {
    std::lock_guard<std::mutex> lock(fileMutex_);
    return file_ == nullptr;
}

void CDownloadSession::OnEnd() {
    // FinishFile clears file_, so a later OnEnd or OnLost stops at Ended and no second notice goes
    // out.
    if (!Ended()) Report(FinishFile());
}

void CDownloadSession::OnLost() {
    if (Ended()) return;
    platform::OutputDebugString("NetSdkModule: connection lost during the download of " + path_);
    Report(FinishFile());
}

int CDownloadSession::Close() {
    // The sink goes first, so that no more bytes arrive while the file is being finished. A
    // download stopped here gets no final notice.
    link_->RemoveSink(remoteId_);
    int result = 1;
    // On a lost connection there is nobody to ask, and the close counts as done (1). Otherwise 0
    // means the device refused or did not answer within two seconds; whether the file was whole
    // does not change the result.
    if (!link_->IsLost()) {
        wire::CByteWriter body;
        body.U32(remoteId_);
        result = link_->Request(wire::kDownloadClose, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
    }
    FinishFile();
    return result;
}

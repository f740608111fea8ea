/*
 * Sends a clip's frames for a time span over a connection, packed into chunks, from a thread that
 * Start launches. The announced total goes first, then the data, then the end message. The
 * connection is held weakly and locked anew for each chunk, so a closed one ends the thread
 * instead of being kept alive by it. Cancel sets a flag that the loops check, and the destructor
 * calls it.
 */
#include "CDownloadSender.h"

#include "CDeviceConnection.h"
#include "DeviceFaults.h"
#include "wire/CByteWriter.h"
#include "wire/CWireMessage.h"

#include <chrono>
#include <system_error>

CDownloadSender::CDownloadSender(std::shared_ptr<const Clip> clip, uint32_t id,
                                 std::weak_ptr<CDeviceConnection> connection, int64_t start, int64_t end,
                                 uint32_t totalBytes, const DeviceFaults* faults)
    : clip_(std::move(clip)),
      id_(id),
      connection_(std::move(connection)),
      start_(start),
      end_(end),
      totalBytes_(totalBytes),
      faults_(faults) {}

CDownloadSender::~CDownloadSender() { Cancel(); }

void CDownloadSender::Start() {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to send with: the client gets the end at once instead of the data.
        if (auto connection = connection_.lock())
            connection->Push(wire::CWireMessage::Build(wire::kSessionEnd, id_, nullptr, 0), false);
    }
}

// Waits for the thread to finish, except when called on that thread, which cannot join itself.
void CDownloadSender::Cancel() {
    cancel_ = true;
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CDownloadSender::Run() {
    if (auto connection = connection_.lock()) {
        wire::CByteWriter progress;
        progress.U32(totalBytes_).U32(0);
        connection->Push(wire::CWireMessage::Build(wire::kProgress, id_, progress.Data()), false);
    }
    const uint64_t fps = static_cast<uint64_t>(clip_->spec.fps);
    const uint64_t total = static_cast<uint64_t>(end_ - start_) * fps;
    // A cut (a fault) ends the data early, with the announced total unchanged.
    const int64_t cut = faults_->downloadCutBytes.load();
    const bool holdAtCut = faults_->downloadCutHolds.load();
    uint64_t sent = 0;
    bool cutReached = false;
    std::vector<uint8_t> chunk;
    chunk.reserve(kChunk + 65536);
    // Runs one round past the last frame: at `frame == total` nothing is packed and the partly
    // filled chunk goes out.
    for (uint64_t frame = 0; frame <= total && !cancel_ && !cutReached; ++frame) {
        if (frame < total) {
            const uint64_t startMs = static_cast<uint64_t>(start_) * 1000;
            const std::vector<uint8_t> sound = clip_->PackSound(frame, startMs);
            chunk.insert(chunk.end(), sound.begin(), sound.end());
            const std::vector<uint8_t> picture = clip_->PackPicture(frame, startMs);
            chunk.insert(chunk.end(), picture.begin(), picture.end());
        }
        // `sent` stays below the cut until this is reached, so the subtraction cannot wrap. With a
        // cut of 300000, 262200 bytes sent and 50000 waiting, the chunk is trimmed to 37800.
        if (cut >= 0 && sent + chunk.size() >= static_cast<uint64_t>(cut)) {
            chunk.resize(static_cast<size_t>(static_cast<uint64_t>(cut) - sent));
            cutReached = true;
        }
        // Gathers frames until the chunk holds at least kChunk bytes; the last round and a cut
        // send what there is.
        if (chunk.size() < kChunk && frame < total && !cutReached) continue;
        while (faults_->silent && !cancel_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto connection = connection_.lock();
        if (!connection || !connection->WaitForRoom(kQueueLimit, cancel_)) return;
        if (!chunk.empty()) connection->Push(wire::CWireMessage::Build(wire::kDownloadData, id_, chunk), false);
        sent += chunk.size();
        chunk.clear();
    }
    while (cutReached && holdAtCut && !cancel_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A cancelled download gets no end message, and neither does one held at its cut, since only
    // Cancel ends that wait.
    if (cancel_) return;
    if (auto connection = connection_.lock())
        connection->Push(wire::CWireMessage::Build(wire::kSessionEnd, id_, nullptr, 0), false);
}

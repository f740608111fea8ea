/*
 * Sends the open request that playback and download share and reads the announced total from the
 * answer. The caller's sink goes to the link along with the request.
 */
#include "CSession.h"

#include "NetSdkModule.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"

int CSession::OpenRecording(CDeviceLink& link, uint16_t type, uint32_t remoteId, std::shared_ptr<PushSink> sink,
                            uint32_t mode, const void* record, size_t recordSize, uint32_t* total) {
    wire::CByteWriter body;
    body.U32(remoteId).U32(mode).Bytes(record, recordSize);
    std::vector<uint8_t> payload;
    int status = link.OpenWithSink(type, remoteId, std::move(sink), body.Data(), 5000, &payload);
    if (status != 0) return status;
    // The answer carries the total; the sink gets it again, in order with the data.
    uint32_t announced = 0;
    wire::CByteReader reader(payload.data(), payload.size());
    // An answer without a readable total fails the open although its status was 0, so the sink has
    // to be taken out again here.
    if (reader.U32(&announced)) {
        if (total) *total = announced;
        return 0;
    }
    link.RemoveSink(remoteId);
    return NET_SDK_ERR_MALFORMED;
}

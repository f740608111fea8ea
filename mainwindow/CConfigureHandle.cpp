/*
 * Turns each call into a zeroed Inner_Msg_t, fills in the fields that kind of request uses and
 * hands it to the main window. OnLogicMsgAck later sorts the answers by message id and turns them
 * into signals. A channel-name write also changes the data store before it is sent, so the former
 * names wait in m_formerNames under the message's sequence number until the answer decides between
 * them. Two mutexes guard the shared state: one for the single instance, one for that map.
 */
#include "mainwindow/CConfigureHandle.h"

#include <QCoreApplication>
#include <cstring>
#include <mutex>

#include "app/Inner_Msg_t.h"
#include "mainwindow/FatherTabWidget.h"
#include "logic/LOGININFO.h"
#include "pages/liveview/LiveDeviceRef.h"
#include "store/COrgDataStore.h"
#include "store/DeviceConfigRecords.h"

namespace {

constexpr uint32_t kGetDevConfig = 262;
constexpr uint32_t kSetDevConfig = 263;
constexpr uint32_t kGetChannelNames = 264;
constexpr uint32_t kSetChannelNames = 265;
constexpr uint32_t kLinkWall = 269;
constexpr uint32_t kIoControl = 273;
constexpr uint32_t kSetConfigOverNet = 275;
// A wall link reports success as 1, while the other answers handled here report it as 0.
constexpr int kLinkWallDone = 1;

static_assert(sizeof(VG_CONFIG_NET_COMMON) <= sizeof(Inner_Msg_t::text1), "the settings travel in text1");
static_assert(sizeof(LOGININFO) <= sizeof(Inner_Msg_t::text2), "the login record travels in text2");

std::mutex s_instanceLock;
CConfigureHandle* s_instance = nullptr;

// Zeroing the whole message means a field that a request does not set reads as 0 at the receiver.
// The device id is narrowed to 32 bits.
Inner_Msg_t Request(uint32_t id, long devId)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = id;
    msg.msgKind = MsgKind_Request;
    msg.devId = uint32_t(devId);
    return msg;
}

}  // namespace

// The lock spans both check and creation, so two threads that come first together still get one
// object. moveToThread must be called from the object's current thread, which holds here because
// the caller has just created it. Without an application object it stays on the caller's thread.
CConfigureHandle* CConfigureHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance) {
        s_instance = new CConfigureHandle;
        // Made first on the pump thread or not: it belongs to the GUI thread, as its receivers do.
        if (QCoreApplication* app = QCoreApplication::instance())
            s_instance->moveToThread(app->thread());
    }
    return s_instance;
}

// Clearing the pointer makes a second call harmless, but a later GetInstance would build a new
// object.
void CConfigureHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    delete s_instance;
    s_instance = nullptr;
}

// Defined here because destroying the unique_ptrs in m_formerNames needs the complete
// VG_CHANNELNAME_CFG, which the header only declares.
CConfigureHandle::~CConfigureHandle() = default;

// Takes the message by reference because the sequence number is read back from it after the window
// has sent it.
uint32_t CConfigureHandle::Send(Inner_Msg_t& msg)
{
    FatherTabWidget* window = FatherTabWidget::Instance();
    if (!window)
        return 0;
    window->SendLogicMsg(msg);
    return msg.seq;
}

// Only the address of the buffer travels in the message, so the memory must stay valid until the
// request is over, not merely until this returns.
uint32_t CConfigureHandle::GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer,
                                        int extra)
{
    Inner_Msg_t msg = Request(kGetDevConfig, devId);
    msg.param2 = channel;
    msg.value1 = command;
    msg.addr1 = reinterpret_cast<uint64_t>(buffer);
    msg.addr2 = input;
    msg.param1 = extra;
    return Send(msg);
}

uint32_t CConfigureHandle::SetDevConfig(long devId, int channel, int command, void* record, int extra)
{
    Inner_Msg_t msg = Request(kSetDevConfig, devId);
    msg.param2 = channel;
    msg.value1 = command;
    msg.addr1 = reinterpret_cast<uint64_t>(record);
    msg.param1 = extra;
    return Send(msg);
}

void CConfigureHandle::GetChannelName(long devId)
{
    Inner_Msg_t msg = Request(kGetChannelNames, devId);
    Send(msg);
}

// The former names are read before the new ones overwrite them; they are kept only if the store
// had some and the message really went out.
void CConfigureHandle::SetChannelName(long devId, const VG_CHANNELNAME_CFG* names)
{
    if (!names)
        return;
    COrgDataStore* store = COrgDataStore::GetInstance();
    auto former = std::make_unique<VG_CHANNELNAME_CFG>();
    const bool hadNames = store->GetChannelNames(int(devId), *former) == 0;
    store->SetChannelNames(int(devId), *names);
    Inner_Msg_t msg = Request(kSetChannelNames, devId);
    // Kept before the send: the answer may be handled on the pump thread before Send returns.
    std::lock_guard<std::mutex> lock(m_namesLock);
    // The lock is held across the send, so an answer already on the pump thread waits in
    // OnChannelNamesWritten until the entry is in the map.
    const uint32_t seq = Send(msg);
    if (seq != 0 && hadNames)
        m_formerNames[seq] = std::move(former);
}

// The message is addressed to the decoder; the source travels as plain values, its device in
// value2 and its channel in value3.
void CConfigureHandle::LinkWall(long sourceDevId, int sourceChannel, long decoderDevId, int decoderChannel)
{
    Inner_Msg_t msg = Request(kLinkWall, decoderDevId);
    msg.value1 = decoderChannel;
    msg.value2 = int32_t(sourceDevId);
    msg.value3 = sourceChannel;
    Send(msg);
}

// Both records are copied into the message, so unlike the pass-through calls nothing refers to the
// caller's memory afterwards. The device id stays 0.
void CConfigureHandle::SetConfigOverNet(const VG_CONFIG_NET_COMMON* settings, const LOGININFO* login)
{
    if (!settings || !login)
        return;
    Inner_Msg_t msg = Request(kSetConfigOverNet, 0);
    std::memcpy(msg.text1, settings, sizeof(VG_CONFIG_NET_COMMON));
    std::memcpy(msg.text2, login, sizeof(LOGININFO));
    Send(msg);
}

void CConfigureHandle::IoControl(long devId, int output, int kind, bool on)
{
    Inner_Msg_t msg = Request(kIoControl, devId);
    msg.param2 = output;
    msg.value1 = kind;
    msg.param1 = on ? 1 : 0;
    Send(msg);
}

int CConfigureHandle::OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    switch (response.msgId) {
    case kGetChannelNames:
        if (response.result == 0)
            emit sig_RefreshChannelName(long(request.devId));
        else
            emit sig_GetChannelNameResult(long(request.devId), -1);
        break;
    case kSetChannelNames:
        OnChannelNamesWritten(request, response);
        break;
    case kLinkWall:
        // The decoder's picture is refreshed whether or not the link succeeded; only the second
        // signal tells the outcome.
        emit refreshDecodeScreenDiv(ulong(response.devId));
        emit linkWallResponse(response.result == kLinkWallDone);
        break;
    case kIoControl:
        if (response.result == 0)
            OnIoControlAck(request, response);
        break;
    default:
        break;
    }
    return 0;
}

void CConfigureHandle::OnIoControlAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // A device removed while the request was out changes no picture.
    const LiveDeviceRef device = FetchLiveDevice(long(response.devId));
    if (!device)
        return;
    const bool ipc = IsIpcStyle(device->DevType);
    // The picture argument is the reverse of the request: an output switched on (param1 1) passes
    // 0, one switched off passes 1.
    if (FatherTabWidget* window = FatherTabWidget::Instance())
        window->EmitSetChannelImage(response.devId, response.param2, request.param1 == 0 ? 1 : 0, ipc, true);
}

void CConfigureHandle::OnChannelNamesWritten(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    std::unique_ptr<VG_CHANNELNAME_CFG> former;
    {
        // The entry leaves the map whatever the result. The lock ends before the signals, since a
        // directly connected slot that calls SetChannelName would lock the same mutex again.
        std::lock_guard<std::mutex> lock(m_namesLock);
        auto it = m_formerNames.find(response.seq);
        if (it != m_formerNames.end()) {
            former = std::move(it->second);
            m_formerNames.erase(it);
        }
    }
    if (response.result == 0) {
        emit sig_RefreshChannelName(long(request.devId));
    } else if (former) {
        // The device kept its names: so does the store.
        COrgDataStore::GetInstance()->SetChannelNames(int(request.devId), *former);
    }
    // Sent last, so that after a refusal the former names are already back in the store when
    // receivers look.
    emit sig_SetChannelResult(long(request.devId), response.result == 0 ? 0 : -1);
}

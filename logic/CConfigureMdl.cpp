/*
 * Carries out control and configuration requests on devices through the network library of each
 * device's vendor. HandleRequest finds the handler in a table; a handler that succeeds mostly
 * sends its own answer and returns 0, while a nonzero return is a result it has not answered
 * itself. Preset, tour and run-state data go into COrgDataStore only after the library has
 * accepted the command. One kind of PTZ request may be parked while the login module logs the
 * device in, and is run again from OnResponse. LAN searches run on threads of their own, put their
 * finds in the store and report by notification.
 */
#include "logic/CConfigureMdl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "app/CMyThread.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecoderBinding.h"
#include "logic/CDeviceRef.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CSdkManager.h"
#include "logic/LOGININFO.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/DeviceConfigRecords.h"
#include "store/PtzRecords.h"
#include "store/SearchDeviceInfo.h"
#include "store/TextField.h"

namespace {

constexpr uint32_t kPtzReadPresets = 10;
constexpr uint32_t kPtzSetPreset = 12;
constexpr uint32_t kPtzDeletePreset = 13;
constexpr uint32_t kPtzReadTours = 36;
constexpr uint32_t kPtzAddTourPoint = 37;
constexpr uint32_t kPtzRemoveTourPoint = 38;
constexpr uint32_t kPtzDeleteTour = 39;
// The device-access library runs and stops a tour with these; its own command 14 is the auxiliary switch.
constexpr uint32_t kPtzRunTour = 40;
constexpr uint32_t kPtzStopTour = 41;
constexpr uint32_t kCmdChannelNames = 1;
constexpr uint32_t kConfigTimeoutMs = 1000;
constexpr uint32_t kSearchTimeoutMs = 5000;
constexpr uint32_t kCheckUpgradeTimeoutMs = 5000;
constexpr size_t kUpgradeInfoSize = 1188;
constexpr uint32_t kCmdNetwork = 41;
constexpr int32_t kNetAddressesOnly = 1;
constexpr uint32_t kNetOverLanTimeoutMs = 10000;

// HandleDevNetConfig and HandleNetOverLan copy whole records out of these text fields. A record
// that outgrew its field would make them read past its end.
static_assert(sizeof(LOGININFO) <= sizeof(Inner_Msg_t::text2), "the login record travels in text2");
static_assert(sizeof(VG_NET_CONFIGURE) <= sizeof(Inner_Msg_t::text1), "the settings travel in text1");
static_assert(sizeof(VG_CONFIG_NET_COMMON) <= sizeof(Inner_Msg_t::text1), "the settings travel in text1");

// Device 12 with channel 3 gives "12:3". Presets, tours and run states are all stored under this
// form, so changing it in one place would part writers from readers.
std::string PtzKey(uint32_t devId, int32_t channel)
{
    return QStringLiteral("%1:%2").arg(devId).arg(channel).toStdString();
}

// The run state a successful "other" PTZ command leaves; -1 leaves it as it was.
int32_t RunStateAfter(int32_t command, bool stop)
{
    // Takes the command as the request names it, before HandleOtherPtz translates it. Command 14
    // gives 3, or 0 with `stop` set, and an unlisted one such as 11 gives -1.
    switch (command) {
    case 14: return stop ? 0 : 3;
    case 40: return 4;
    case 41: case 45: case 49: return 0;
    case 44: return 1;
    case 48: return 2;
    default: return -1;
    }
}

// Button 0 gives 1 or 2 for phases 0 and 1, button 1 gives 4 or 5, and button 2 gives 3 whatever
// the phase. Any other pair gives 0.
uint32_t MouseEventCode(int32_t button, int32_t phase)
{
    if (button == 0)
        return phase == 0 ? 1 : phase == 1 ? 2 : 0;
    if (button == 1)
        return phase == 0 ? 4 : phase == 1 ? 5 : 0;
    return button == 2 ? 3 : 0;
}

#pragma pack(push, 1)
// MouseClick receives this by address, so the order and widths are fixed: 12 bytes in all, with x
// at offset 6 and y at offset 8.
struct MouseRecord {
    uint32_t code;
    uint16_t zero1;
    uint16_t x;
    uint16_t y;
    uint16_t zero2;
};
#pragma pack(pop)

}  // namespace

CConfigureMdl::CConfigureMdl(CProcessBase* owner, const CLiveServices& services)
    : CWorkerMdl(owner), m_services(services)
{
    for (auto& thread : m_searchThreads)
        thread = std::make_unique<CMyThread>();
}

// Stop comes first, because a module still at work could start another search after the waits. The
// search threads must then end before the members go, as each holds a pointer to this module and
// to its slot in m_searchArgs.
CConfigureMdl::~CConfigureMdl()
{
    Stop(kWaitForever);
    for (auto& thread : m_searchThreads)
        thread->wait();
}

CNetSdkWrapper* CConfigureMdl::NetSdk(const DEVICE_INFO& device) const
{
    return m_services.Sdk()->GetNetSdk(device.DevFac);
}

// One null check covers three cases for the callers: the device is unknown, it has no login
// handle, or there is no library for its vendor. A non-null result also means that `device` may be
// dereferenced.
CNetSdkWrapper* CConfigureMdl::LoggedInNetSdk(const CDeviceRef& device) const
{
    return device && device->LoginHandleNow() ? NetSdk(*device) : nullptr;
}

// The response is built from the request, so a request that was parked for a login must be
// answered with its saved envelope, not with the login's.
void CConfigureMdl::Answer(const Inner_Envelope_t& request, int32_t result)
{
    Inner_Envelope_t response{};
    MakeResponse(request, response, result);
    SendMsg(response, nullptr);
}

int CConfigureMdl::OnRequest(const Inner_Envelope_t& envelope)
{
    return HandleRequest(envelope);
}

// OnResponse also enters here with a saved request, past OnRequest. The table is built once, and
// one handler may serve several ids and tell them apart by msgId.
int CConfigureMdl::HandleRequest(const Inner_Envelope_t& request)
{
    using M = CConfigureMdl;
    static const std::pair<uint32_t, int (M::*)(const Inner_Envelope_t&)> handlers[] = {
        {MSG_PTZ_GET_PRESETS, &M::HandlePresetsOrTours}, {MSG_PTZ_GET_TOURS, &M::HandlePresetsOrTours},
        {MSG_PTZ_SET_PRESET, &M::HandleSetPreset}, {MSG_PTZ_DELETE_PRESET, &M::HandleDeletePreset},
        {MSG_PTZ_ADD_TOUR_POINT, &M::HandleTourPoint}, {MSG_PTZ_REMOVE_TOUR_POINT, &M::HandleTourPoint},
        {MSG_PTZ_DELETE_TOUR, &M::HandleDeleteTour}, {MSG_PTZ_DIRECTION, &M::HandleMove},
        {MSG_PTZ_LENS, &M::HandleMove}, {MSG_PTZ_OTHER, &M::HandleOtherPtz},
        {MSG_GET_DEV_CONFIG, &M::HandleConfig}, {MSG_SET_DEV_CONFIG, &M::HandleConfig},
        {MSG_GET_CHANNEL_NAMES, &M::HandleChannelNames}, {MSG_SET_CHANNEL_NAMES, &M::HandleChannelNames},
        {MSG_IO_CONTROL, &M::HandleIoControl}, {MSG_BIND_DECODER_CHANNEL, &M::HandleBindDecoder},
        {MSG_SET_DEV_NET_CONFIG, &M::HandleDevNetConfig}, {MSG_SET_NET_OVER_LAN, &M::HandleNetOverLan},
        {MSG_UPGRADE, &M::HandleUpgrade}};
    for (const auto& [id, handler] : handlers)
        if (id == request.msg.msgId)
            return (this->*handler)(request);
    // Ids that are not in the table are left to the base class.
    return CWorkerMdl::OnRequest(request);
}

// Notifications get no answer, so these handlers return nothing and a failure ends silently.
// Unknown ids are ignored.
int CConfigureMdl::OnNotify(const Inner_Envelope_t& envelope)
{
    if (envelope.msg.msgId == MSG_MOUSE_EVENT)
        HandleMouse(envelope.msg);
    else if (envelope.msg.msgId == MSG_SYNC_TIME)
        HandleSyncTime(envelope.msg);
    else if (envelope.msg.msgId == MSG_LAN_SEARCH)
        HandleLanSearch(envelope.msg);
    return 0;
}

// One PTZ call with the device's login and library; 0 after the answer, -1 on any failure.
int CConfigureMdl::Ptz(const Inner_Envelope_t& request, uint32_t command, kxsdk::PtzParam& param, void* buffer,
                       bool read)
{
    const Inner_Msg_t& msg = request.msg;
    CDeviceRef device(msg.devId);
    // A handle of 0 or below counts as not logged in. No login is tried here, unlike in
    // HandleOtherPtz.
    if (!device || device->LoginHandleNow() <= 0)
        return -1;
    CNetSdkWrapper* net = NetSdk(*device);
    if (!net || !net->SendPtzCtrl(device->LoginHandleNow(), uint32_t(msg.param1), command, &param,
                                  reinterpret_cast<uint64_t>(buffer), read ? 1 : 0, 0))
        return -1;
    return 0;
}

int CConfigureMdl::HandlePresetsOrTours(const Inner_Envelope_t& request)
{
    const bool presets = request.msg.msgId == MSG_PTZ_GET_PRESETS;
    kxsdk::PtzParam param{};
    param.next = 1;
    const std::string key = PtzKey(request.msg.devId, request.msg.param1);
    if (presets) {
        auto list = std::make_unique<PTZ_PRESET_LIST>();
        // Entries that the library does not fill stay zero in the stored list. A failed read
        // returns before the store is touched, so the list held there survives.
        std::memset(list.get(), 0, sizeof *list);
        if (Ptz(request, kPtzReadPresets, param, list.get(), true) != 0)
            return -1;
        COrgDataStore::GetInstance()->SetPtzPresets(key, *list);
    } else {
        auto list = std::make_unique<PTZ_TOUR_LIST>();
        std::memset(list.get(), 0, sizeof *list);
        if (Ptz(request, kPtzReadTours, param, list.get(), true) != 0)
            return -1;
        COrgDataStore::GetInstance()->SetPtzTours(key, *list);
    }
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleSetPreset(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    kxsdk::PtzParam param{};
    param.second = msg.value1;
    PTZ_PRESET_ENTRY entry{};
    // The record keeps these numbers in single bytes, while param.second carries the preset number
    // in full. It must lie within 0 to 255 for the store and the device to agree.
    entry.Head[0] = uint8_t(msg.param1);
    entry.PresetNo = uint8_t(msg.value1);
    entry.Rest[0] = uint8_t(msg.param2);
    entry.Rest[1] = uint8_t(msg.param3);
    // A name of 31 or more characters is cut to 31 bytes without a terminator. The bytes of Rest
    // behind it are still zero from the initialisation of `entry`.
    std::strncpy(reinterpret_cast<char*>(&entry.Rest[2]), msg.text1, 31);
    if (Ptz(request, kPtzSetPreset, param, &entry, true) != 0)
        return -1;
    // The store gets the very record that was sent, so the presets need not be read again.
    COrgDataStore::GetInstance()->SetPtzPreset(PtzKey(msg.devId, msg.param1), entry);
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleDeletePreset(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    kxsdk::PtzParam param{};
    param.second = msg.value1;
    if (Ptz(request, kPtzDeletePreset, param, nullptr, true) != 0)
        return -1;
    PTZ_PRESET_ENTRY entry{};
    entry.Head[0] = uint8_t(msg.param1);
    entry.PresetNo = uint8_t(msg.value1);
    const std::string key = PtzKey(msg.devId, msg.param1);
    COrgDataStore::GetInstance()->DeletePtzPreset(key, entry);
    // The tours are cleared as well, so that no stored tour keeps a point at the deleted preset.
    COrgDataStore::GetInstance()->RemovePresetFromTours(key, entry);
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleTourPoint(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    const bool add = msg.msgId == MSG_PTZ_ADD_TOUR_POINT;
    const std::string key = PtzKey(msg.devId, msg.param1);
    // `point` is meant for the store alone: the library gets `param` and a null buffer. A value
    // that both need must therefore be set in both.
    PTZ_TOUR_POINT_REQ point{};
    point.Unused = uint16_t(msg.param1);
    point.TourNo = uint16_t(msg.param2);
    kxsdk::PtzParam param{};
    if (add) {
        point.Point.Head[1] = uint8_t(msg.value3);
        point.Point.PresetNo = uint8_t(msg.param3);
        // The record and the command order these values differently: value2 goes to Rest[0] but to
        // `fourth`, and value1 to Rest[1] but to `third`.
        point.Point.Rest[0] = uint8_t(msg.value2);
        point.Point.Rest[1] = uint8_t(msg.value1);
        param.first = msg.param2;
        param.second = msg.param3;
        param.third = msg.value1;
        param.fourth = msg.value2;
        param.fifth = msg.value3;
    } else {
        // A point to remove is filled from the stored preset. If the store does not know that
        // preset, the number alone identifies it.
        if (!COrgDataStore::GetInstance()->GetPtzPreset(key, msg.param3, point.Point))
            point.Point.PresetNo = uint8_t(msg.param3);
        param.first = msg.param2;
        param.second = msg.param3;
        param.fifth = msg.value3;
    }
    if (Ptz(request, add ? kPtzAddTourPoint : kPtzRemoveTourPoint, param, nullptr, true) != 0)
        return -1;
    if (add)
        COrgDataStore::GetInstance()->AddTourPoint(key, point);
    else
        COrgDataStore::GetInstance()->RemoveTourPoint(key, point);
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleDeleteTour(const Inner_Envelope_t& request)
{
    kxsdk::PtzParam param{};
    param.first = request.msg.param2;
    if (Ptz(request, kPtzDeleteTour, param, nullptr, true) != 0)
        return -1;
    COrgDataStore::GetInstance()->DeletePtzTour(PtzKey(request.msg.devId, request.msg.param1), request.msg.param2);
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleMove(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    kxsdk::PtzParam param{};
    // A direction carries param3 in both `first` and `second`, a lens command in `second` only.
    if (msg.msgId == MSG_PTZ_DIRECTION)
        param.first = msg.param3;
    param.second = msg.param3;
    param.switchFlag = msg.value2 != 0 ? 1 : 0;
    CDeviceRef device(msg.devId);
    CNetSdkWrapper* net = LoggedInNetSdk(device);
    // param2 is already the library's own command here and goes out untranslated, unlike in the
    // preset and tour handlers, which use fixed commands.
    if (!net || !net->SendPtzCtrl(device->LoginHandleNow(), uint32_t(msg.param1), uint32_t(msg.param2), &param, 0, 0, 0))
        return -1;
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleOtherPtz(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    CDeviceRef device(msg.devId);
    if (!device)
        return -1;
    COrgDataStore* store = COrgDataStore::GetInstance();
    // A device that is not logged in does not fail the request at once. LoginFirst parks it and
    // returns 0 without an answer; the answer follows from OnResponse.
    if (store->GetDevLoginState(int(msg.devId)) == 0)
        return LoginFirst(request);
    CNetSdkWrapper* net = NetSdk(*device);
    if (!net)
        return -1;
    // The library expects param3 in a slot that depends on the command. A command outside the
    // branches below goes out unchanged with an empty `param`.
    kxsdk::PtzParam param{};
    const int32_t command = msg.param2;
    uint32_t libraryCommand = uint32_t(command);
    if (command == 11) {
        param.second = msg.param3;
    } else if (command == 14) {
        // The tour start and stop of the panel: the tour number goes where the library takes it for a tour.
        const bool stop = msg.value2 != 0;
        // With param3 at 3 and value2 at 0, command 14 leaves as command 40 with `second` at 3.
        // With value2 nonzero it leaves as command 41.
        libraryCommand = stop ? kPtzStopTour : kPtzRunTour;
        param.second = msg.param3;
    } else if ((command >= 42 && command <= 49) || command == 53 || command == 54) {
        param.first = msg.param3;
    }
    if (!net->SendPtzCtrl(device->LoginHandleNow(), uint32_t(msg.param1), libraryCommand, &param, 0, 0, 0))
        return -1;
    // The request's command is passed, not libraryCommand. A tour started by command 14 is thus
    // recorded as state 3, although command 40 was sent, while a request for 40 itself is recorded
    // as 4.
    const int32_t code = RunStateAfter(command, msg.value2 != 0);
    if (code >= 0) {
        PTZ_RUN_STATE state{};
        // The state holds the code in its first four bytes and the device id in the next four.
        std::memcpy(state.Data, &code, sizeof code);
        std::memcpy(state.Data + 4, &msg.devId, sizeof msg.devId);
        store->SetPtzRunState(PtzKey(msg.devId, msg.param1), state);
    }
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::LoginFirst(const Inner_Envelope_t& request)
{
    Inner_Envelope_t login{};
    // The whole message is copied first so that the login keeps the device id. The id, kind and
    // context must be set afterwards, or the copy would overwrite them.
    login.msg = request.msg;
    login.msg.msgId = MSG_LOGIN_DEVICE;
    login.msg.msgKind = MsgKind_Request;
    login.senderId = ModuleId_Configure;
    login.receiverId = ModuleId_Login;
    // The original request is saved under this context id, by which OnResponse gets it back once
    // the login has been answered.
    login.msg.contextId = SaveContext(request);
    SendMsg(login, nullptr);
    return 0;
}

int CConfigureMdl::OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request)
{
    Inner_Envelope_t saved{};
    // TakeContext stands first, so the context is looked up whatever the request was. Without a
    // saved envelope there is nobody to answer.
    if (TakeContext(request.msg.contextId, saved) != 0 || request.msg.msgId != MSG_LOGIN_DEVICE)
        return -1;
    // Results 0 and 1 both let the request go on. Whether the device is really logged in is
    // decided by the store below.
    if (response.msg.result != 0 && response.msg.result != 1) {
        Answer(saved, -1);
        return 0;
    }
    // A device that is still not logged in would send the login again: answer instead.
    if (COrgDataStore::GetInstance()->GetDevLoginState(int(saved.msg.devId)) == 0) {
        Answer(saved, -1);
        return 0;
    }
    // The handler answers for itself when it returns 0. Only a nonzero result still has to be sent
    // to the original sender, which has been waiting since LoginFirst.
    const int result = HandleRequest(saved);
    if (result != 0)
        Answer(saved, result);
    return 0;
}

int CConfigureMdl::HandleConfig(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    CDeviceRef device(msg.devId);
    CNetSdkWrapper* net = LoggedInNetSdk(device);
    if (!net)
        return -1;
    // addr1 and addr2 are addresses in the requester's memory and go to the library as they are.
    // The requester must keep those buffers alive until the answer comes. For a read, param1 goes
    // in as an unsigned value after the timeout; for a write, it follows the buffer.
    const bool done =
        msg.msgId == MSG_GET_DEV_CONFIG
            ? net->GetDevConfig(device->LoginHandleNow(), uint32_t(msg.value1), uint32_t(msg.param2),
                                reinterpret_cast<void*>(msg.addr2), reinterpret_cast<void*>(msg.addr1),
                                kConfigTimeoutMs, uint32_t(msg.param1), 0)
            : net->SetDevConfig(device->LoginHandleNow(), uint32_t(msg.value1), msg.param2,
                                reinterpret_cast<void*>(msg.addr1), msg.param1, 0);
    if (!done)
        return -1;
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleChannelNames(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    COrgDataStore* store = COrgDataStore::GetInstance();
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    const bool read = msg.msgId == MSG_GET_CHANNEL_NAMES;
    // A write takes the names from the store, not from the message, so the new names must be put
    // there before the request is sent. If the store has none for the device, nothing is sent.
    if (!read && store->GetChannelNames(int(msg.devId), *names) != 0)
        return -1;
    CDeviceRef device(msg.devId);
    CNetSdkWrapper* net = LoggedInNetSdk(device);
    if (!net)
        return -1;
    const bool done = read ? net->GetDevConfig(device->LoginHandleNow(), kCmdChannelNames, uint32_t(-1), nullptr,
                                               names.get(), kConfigTimeoutMs, 0, 0)
                           : net->SetDevConfig(device->LoginHandleNow(), kCmdChannelNames, -1, names.get(), 0, 0);
    if (!done)
        return -1;
    // Only a read updates the store; for a write the names came from there.
    if (read)
        store->SetChannelNames(int(msg.devId), *names);
    Answer(request, 0);
    return 0;
}

void CConfigureMdl::HandleMouse(const Inner_Msg_t& msg)
{
    CDeviceRef device(msg.devId);
    CNetSdkWrapper* net = LoggedInNetSdk(device);
    if (!net)
        return;
    MouseRecord record{};
    // A button or phase that has no code is still sent, with code 0. The coordinates below are cut
    // to 16 bits, so they must lie within 0 to 65535.
    record.code = MouseEventCode(msg.param3, msg.param4);
    record.x = uint16_t(msg.param1);
    record.y = uint16_t(msg.param2);
    net->MouseClick(device->LoginHandleNow(), &record);
}

void CConfigureMdl::HandleSyncTime(const Inner_Msg_t& msg)
{
    CDeviceRef device(msg.devId);
    if (CNetSdkWrapper* net = LoggedInNetSdk(device))
        net->SynDeviceTime(device->LoginHandleNow());
}

int CConfigureMdl::HandleIoControl(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    // Only a value1 of 1 is supported, and the same 1 is passed on to IoControl below.
    if (msg.value1 != 1)
        return -1;
    CDeviceRef device(msg.devId);
    CNetSdkWrapper* net = LoggedInNetSdk(device);
    // param2 goes low byte first and param1 becomes a 0 or 1 flag. A param2 of 300 with a nonzero
    // param1 gives the bytes 44, 1, 1, 0.
    uint8_t record[4] = {uint8_t(msg.param2 & 0xFF), uint8_t(msg.param2 >> 8), uint8_t(msg.param1 != 0 ? 1 : 0), 0};
    if (!net || !net->IoControl(device->LoginHandleNow(), 1, record, sizeof record))
        return -1;
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleBindDecoder(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    CDeviceRef decoder(msg.devId);
    // value2 is the device id of the source. It has to be known to the store, but only the decoder
    // needs a login here.
    CDeviceRef source(uint32_t(msg.value2));
    if (!decoder || !source || !decoder->LoginHandleNow())
        return -1;
    CNetSdkWrapper* net = NetSdk(*decoder);
    if (!net || !CDecoderBinding::Bind(*net, decoder->LoginHandleNow(), msg.value1, *source, msg.value3))
        return -1;
    // A binding is answered with 1, where most handlers here answer 0. The return of 0 only tells
    // the caller that the answer has been sent.
    Answer(request, 1);
    return 0;
}

// text2 carries the bytes of a LOGININFO rather than text. `login` is filled even when null is
// returned for an unknown vendor.
CNetSdkWrapper* CConfigureMdl::LoginInfoNetSdk(const Inner_Msg_t& msg, LOGININFO& login) const
{
    std::memcpy(&login, msg.text2, sizeof login);
    return m_services.Sdk()->GetNetSdk(login.DevFac);
}

int CConfigureMdl::HandleDevNetConfig(const Inner_Envelope_t& request)
{
    LOGININFO login;
    CNetSdkWrapper* net = LoginInfoNetSdk(request.msg, login);
    if (!net)
        return -1;
    // The page side's texts may fill their fields: never read past them.
    const std::string address = store::FieldText(login.Adress);
    const std::string user = store::FieldText(login.UserName);
    const std::string password = store::FieldText(login.PassWord);
    kxsdk::LoginInfoRecord info{};
    int32_t error = 0;
    // The device is logged in from the message's own record and not through the store, so it need
    // not be a known device. This handle belongs to this call alone.
    const int64_t handle = net->LoginDevice(address.c_str(), uint32_t(login.Port), user.c_str(), password.c_str(),
                                            &info, &error, 0);
    if (!handle)
        return -1;
    VG_NET_CONFIGURE settings;
    std::memcpy(&settings, request.msg.text1, sizeof settings);
    const bool written = net->SetDevConfig(handle, kCmdNetwork, -1, &settings, kNetAddressesOnly, 0);
    // Logging out before the result is checked releases the handle on the failing path too.
    net->Logout(handle);
    if (!written)
        return -1;
    Answer(request, 0);
    return 0;
}

int CConfigureMdl::HandleNetOverLan(const Inner_Envelope_t& request)
{
    LOGININFO login;
    // Only the vendor of the login record is used. The settings go out over the network without
    // logging in to a device.
    CNetSdkWrapper* net = LoginInfoNetSdk(request.msg, login);
    if (!net)
        return -1;
    VG_CONFIG_NET_COMMON settings;
    std::memcpy(&settings, request.msg.text1, sizeof settings);
    const int32_t result = net->SetConfigOverNet(1, uint32_t(-1), &settings, sizeof settings, kNetOverLanTimeoutMs);
    // The library's results 0 and 1 both count as success and are both answered with 0.
    if (result != 0 && result != 1)
        return -1;
    Answer(request, 0);
    return 0;
}

// There are two ways to upgrade: a non-empty text1 is handed to the library directly, and an empty
// one makes it ask the server. Success returns 1 without a call to Answer. The progress address
// and userPtr come from the message and are passed through, so they must remain valid for as long
// as the library reports progress.
int CConfigureMdl::HandleUpgrade(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    CDeviceRef device(msg.devId);
    if (!device)
        return -1;
    CNetSdkWrapper* net = NetSdk(*device);
    if (!net)
        return -1;
    void* progress = reinterpret_cast<void*>(msg.addr1);
    // An upgrade that does not start is answered -1, so that the page hears of the refusal.
    if (msg.text1[0] != 0)
        return net->Upgrade(device->LoginHandleNow(), msg.text1, 0, progress, msg.userPtr) ? 1 : -1;
    auto information = std::make_unique<char[]>(kUpgradeInfoSize);
    // The zeroes matter: the return value of the check is not used, and a first byte that is still
    // 0 afterwards means that there is nothing to start.
    std::memset(information.get(), 0, kUpgradeInfoSize);
    net->CheckUpgradeFromServer(device->LoginHandleNow(), information.get(), kCheckUpgradeTimeoutMs);
    if (information[0] == 0)
        return -1;
    return net->StartUpgradeFromServer(device->LoginHandleNow(), information.get(), progress, msg.userPtr) ? 1 : -1;
}

// Three forms are sent: result 0 with vendor -1 announces how many searches to expect, a vendor's
// number with count 0 ends that vendor's search, and -1 with two zeroes says that none could be
// started.
void CConfigureMdl::PostSearchState(int32_t result, int32_t count, int32_t vendor)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_LAN_SEARCH;
    msg.result = result;
    msg.param1 = count;
    msg.param2 = vendor;
    PostToPage(msg, ModuleId_Configure);
}

int CConfigureMdl::StartSearch(CNetSdkWrapper* net, int& nextSlot)
{
    // A slot still searching refuses the start, and nextSlot stays where it is. If slot 0 is busy,
    // later starts of the same round meet it again and also return -1 until it is free.
    if (nextSlot >= kSearchSlots || m_searchArgs[size_t(nextSlot)].searching)
        return -1;
    const int slot = nextSlot++;
    // A search that has reported may still be returning from its thread.
    m_searchThreads[size_t(slot)]->wait();
    SearchArg& search = m_searchArgs[size_t(slot)];
    search.module = this;
    search.net = net;
    // This must be set before the thread starts. Search clears it at its end, and setting it later
    // could undo that and leave the slot busy for good.
    search.searching = true;
    m_searchThreads[size_t(slot)]->SetFunc(&SearchThread, &search);
    m_searchThreads[size_t(slot)]->start();
    return slot;
}

void CConfigureMdl::WaitSearch(int slot)
{
    // A slot of -1 stands for a search that was not started in this round, so there is nothing to
    // wait for.
    if (slot >= 0)
        m_searchThreads[size_t(slot)]->wait();
}

void CConfigureMdl::HandleLanSearch(const Inner_Msg_t& msg)
{
    CSdkManager* sdk = m_services.Sdk();
    const bool all = msg.param2 == kAllVendors;
    // The announcement goes out before any thread starts, so that the page has the expected number
    // before the first result is posted.
    PostSearchState(0, all ? sdk->NetSdkCount() : 1, -1);
    // Vendor 3 has to wait only when the library of vendor 11 is present too; otherwise it starts
    // with the others.
    const bool vendor3After11 = sdk->HasNetSdk(3) && sdk->HasNetSdk(11);
    CNetSdkWrapper* aside1 = nullptr;
    CNetSdkWrapper* aside3 = nullptr;
    CNetSdkWrapper* aside5 = nullptr;
    int slot0 = -1, slot11 = -1, slot5 = -1;
    int nextSlot = 0;
    int started = 0;
    for (CNetSdkWrapper* net = sdk->FirstNetSdk(); net; net = sdk->NextNetSdk()) {
        const int vendor = net->VendorId();
        if (!all && vendor != msg.param2)
            continue;
        if (vendor == 1) {
            aside1 = net;
        } else if (vendor == 5) {
            aside5 = net;
        } else if (vendor == 3 && vendor3After11) {
            aside3 = net;
        } else {
            // Vendors without a dependency start at once and run side by side. The slots of 0 and
            // 11 are kept for the waits below.
            const int slot = StartSearch(net, nextSlot);
            started += slot >= 0;
            if (vendor == 0)
                slot0 = slot;
            else if (vendor == 11)
                slot11 = slot;
        }
    }
    // Some libraries share what they search with: their searches wait for one another.
    if (aside3) {
        // The waits hold up the thread that handles this notification until the earlier search
        // ends. In a search for vendor 3 alone, slot11 is still -1 and the start follows at once.
        WaitSearch(slot11);
        started += StartSearch(aside3, nextSlot) >= 0;
    }
    if (aside5) {
        WaitSearch(slot0);
        // The slot is kept because vendor 1 waits for vendor 5, which itself waited for vendor 0.
        // Without a search of vendor 5, vendor 1 starts without waiting.
        slot5 = StartSearch(aside5, nextSlot);
        started += slot5 >= 0;
    }
    if (aside1) {
        WaitSearch(slot5);
        started += StartSearch(aside1, nextSlot) >= 0;
    }
    // With no thread running, nobody else would report, and the page would go on waiting for the
    // announced searches.
    if (started == 0)
        PostSearchState(-1, 0, 0);
}

void* CConfigureMdl::SearchThread(void* arg)
{
    // The argument is an element of m_searchArgs and not a copy. It stays valid because the
    // destructor waits for the threads.
    auto* search = static_cast<SearchArg*>(arg);
    search->module->Search(*search);
    return nullptr;
}

void CConfigureMdl::Search(SearchArg& search)
{
    CNetSdkWrapper* net = search.net;
    auto found = std::make_unique<SEARCH_DEVICE_INFO[]>(kSearchRoom);
    std::memset(static_cast<void*>(found.get()), 0, sizeof(SEARCH_DEVICE_INFO) * kSearchRoom);
    const std::string interfaceAddress = COrgDataStore::GetInstance()->GetSearchInterfaceAddress();
    // The first record doubles as input: it tells the library which interface address to search
    // from. At most 16 bytes are copied; a 12-character address is ended by the zeroes behind it.
    std::memcpy(&found[0].NetConfig, interfaceAddress.c_str(), std::min<size_t>(interfaceAddress.size(), 16));
    uint32_t count = 0;
    const bool searched = net->SearchDevice(found.get(), &count, kSearchTimeoutMs);
    // `count` comes from the library and may exceed the room, so the loop stops at whichever limit
    // comes first. The finds are stored before the notification below, so the page can read them
    // as soon as it hears of the end.
    if (searched)
        for (uint32_t i = 0; i < count && i < uint32_t(kSearchRoom); ++i) {
            SEARCH_DEVICE_INFO result;
            std::memset(static_cast<void*>(&result), 0, sizeof result);
            std::memcpy(static_cast<void*>(&result), &found[i], sizeof result);
            COrgDataStore::GetInstance()->AddSearchResult(result);
        }
    const int32_t vendor = net->VendorId();
    // Free before the page hears of it: a search asked for on the result starts in this slot.
    search.searching = false;
    // The count stays 0 even when devices were found, as they are handed over through the store.
    PostSearchState(searched ? 0 : -1, 0, vendor);
}

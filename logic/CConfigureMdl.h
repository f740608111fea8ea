#pragma once
// The worker module of configuration (252-349): PTZ movements, presets and tours, configuration
// reads and writes, channel names, decoder binding, network settings, the mouse on a device's own
// display, the device clock and the LAN search. A PTZ command for a device that was never logged in
// logs it in first and runs once the login answers.

#include <array>
#include <atomic>
#include <memory>

#include "logic/CLiveServices.h"
#include "logic/CWorkerMdl.h"

class CMyThread;

class CDeviceRef;
class CNetSdkWrapper;
struct DEVICE_INFO;
struct LOGININFO;

namespace kxsdk {
struct PtzParam;
}

class CConfigureMdl : public CWorkerMdl {
public:
    static constexpr int kSearchSlots = 10;
    static constexpr int kSearchRoom = 100;
    static constexpr int32_t kAllVendors = 17;

    explicit CConfigureMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices());
    // Waits for every search that still runs.
    ~CConfigureMdl() override;

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;
    int OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request) override;

private:
    int HandleRequest(const Inner_Envelope_t& request);
    int Ptz(const Inner_Envelope_t& request, uint32_t command, kxsdk::PtzParam& param, void* buffer, bool read);
    int HandlePresetsOrTours(const Inner_Envelope_t& request);
    int HandleSetPreset(const Inner_Envelope_t& request);
    int HandleDeletePreset(const Inner_Envelope_t& request);
    int HandleTourPoint(const Inner_Envelope_t& request);
    int HandleDeleteTour(const Inner_Envelope_t& request);
    int HandleMove(const Inner_Envelope_t& request);
    int HandleOtherPtz(const Inner_Envelope_t& request);
    int HandleConfig(const Inner_Envelope_t& request);
    int HandleChannelNames(const Inner_Envelope_t& request);
    void HandleMouse(const Inner_Msg_t& msg);
    void HandleSyncTime(const Inner_Msg_t& msg);
    int HandleIoControl(const Inner_Envelope_t& request);
    int HandleBindDecoder(const Inner_Envelope_t& request);
    // 274: a login of its own with the request's login record, the write, the logout.
    int HandleDevNetConfig(const Inner_Envelope_t& request);
    // 275: new settings for a device found on the local network, sent without a login.
    int HandleNetOverLan(const Inner_Envelope_t& request);
    int HandleUpgrade(const Inner_Envelope_t& request);
    // LAN search: one thread per vendor library, some vendors after others.
    void HandleLanSearch(const Inner_Msg_t& msg);
    struct SearchArg;
    // The slot the search of `net` runs in; -1 when every slot is taken.
    int StartSearch(CNetSdkWrapper* net, int& nextSlot);
    void WaitSearch(int slot);
    static void* SearchThread(void* arg);
    void Search(SearchArg& search);
    void PostSearchState(int32_t result, int32_t count, int32_t vendor);
    int LoginFirst(const Inner_Envelope_t& request);
    void Answer(const Inner_Envelope_t& request, int32_t result);
    CNetSdkWrapper* NetSdk(const DEVICE_INFO& device) const;
    // The library of a device that is logged in; null for a missing device or one without a login.
    CNetSdkWrapper* LoggedInNetSdk(const CDeviceRef& device) const;
    // The login record of a request's second text field and the library of its vendor.
    CNetSdkWrapper* LoginInfoNetSdk(const Inner_Msg_t& msg, LOGININFO& login) const;

    struct SearchArg {
        CConfigureMdl* module = nullptr;
        CNetSdkWrapper* net = nullptr;
        // Until the search has reported: a slot whose thread only winds down takes the next search.
        std::atomic<bool> searching{false};
    };

    CLiveServices m_services;
    std::array<std::unique_ptr<CMyThread>, kSearchSlots> m_searchThreads;
    std::array<SearchArg, kSearchSlots> m_searchArgs;
};

#pragma once
// The worker module of configuration (252-349): PTZ movements, presets and tours, configuration
// reads and writes, channel names, the mouse on a device's own display and the device clock. A PTZ
// command for a device that was never logged in logs it in first and runs once the login answers.

#include "logic/CLiveServices.h"
#include "logic/CWorkerMdl.h"

class CNetSdkWrapper;
struct DEVICE_INFO;

namespace kxsdk {
struct PtzParam;
}

class CConfigureMdl : public CWorkerMdl {
public:
    explicit CConfigureMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices());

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
    int LoginFirst(const Inner_Envelope_t& request);
    void Answer(const Inner_Envelope_t& request, int32_t result);
    CNetSdkWrapper* NetSdk(const DEVICE_INFO& device) const;

    CLiveServices m_services;
};

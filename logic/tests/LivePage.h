#pragma once
// The page side of live video for the tests: the main window's send operation and message pump
// around a router of the client's modules, and a receiver that keeps every relay it is handed.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QString>

#include "app/CGlobalContext.h"
#include "logic/CLiveServices.h"
#include "logic/CLogicMdl.h"
#include "logic/CMonitorHandle.h"
#include "logic/CMonitorPageLink.h"

class CDevTalkMdl;
class CLoginDeviceMdl;
class CRealPlayMdl;

class LivePage : public CMonitorPageLink {
public:
    struct WndText {
        int32_t wnd;
        int32_t kindCode;
        QString text;
    };

    // A router whose live and login modules work with `services`.
    LivePage(CGlobalContext& context, const CLiveServices& services);
    ~LivePage() override;

    CMonitorHandle& Handle() { return m_handle; }
    CLoginDeviceMdl* LoginModule() const;
    CRealPlayMdl* LiveModule() const;
    CDevTalkMdl* TalkModule() const;

    // Runs the pump on this thread until `done` holds; false after `ms`.
    bool PumpUntil(const std::function<bool()>& done, int ms = 20000);
    // The notifications and answered requests the pump dispatched, in order.
    std::vector<Inner_Msg_t> notifications;
    std::vector<Inner_Msg_t> answers;   // responses
    std::vector<Inner_Msg_t> sent;      // every message the handle sent
    std::vector<WndText> titles;
    std::vector<WndText> messages;
    std::vector<uint32_t> loggedIn;
    std::vector<QString> hostReports;
    std::vector<QString> tips;          // notices the main window would show
    // The device record's status; -1 without a record.
    static int32_t DeviceStatus(uint32_t devId);
    bool HasWndState(int32_t wndKey, int32_t code, size_t from = 0) const;
    bool HasAnswer(uint32_t msgId, size_t from = 0) const;
    const Inner_Msg_t* LastAnswer(uint32_t msgId) const;

    int SendLogicMsg(Inner_Msg_t* msg) override;
    void EmitSetWndTitle(int32_t wnd, int32_t kindCode, const QString& title) override;
    void EmitSetWndMessage(int32_t wnd, int32_t kindCode, const QString& text) override;
    void EmitLoginDevice(uint32_t devId) override;
    void EmitShowTipMessage(const QString& text, bool show, int32_t type) override;

private:
    static int OnPageMsg(Inner_Envelope_t* envelope, void* user);
    void Dispatch(const Inner_Msg_t& msg);

    CGlobalContext& m_context;
    CMonitorHandle m_handle;
    CLogicMdl* m_router;
};

#pragma once
// The login module inside a router of its own, with the page side reduced to a list of what came
// back: every notification and response the router hands to the page callback.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "logic/Inner_Envelope_t.h"
#include "logic/CLiveServices.h"
#include "logic/CLoginModuleEnv.h"

class CLogicMdl;
class CLoginDeviceMdl;

class LoginHarness {
public:
    LoginHarness(const CLiveServices& services, const CLoginModuleEnv& env);
    ~LoginHarness();
    LoginHarness(const LoginHarness&) = delete;
    LoginHarness& operator=(const LoginHarness&) = delete;

    CLoginDeviceMdl& Module() const;
    // A page message for the login module; a request gets the next sequence number.
    void Send(Inner_Msg_t msg);
    void Notify(uint32_t msgId, uint32_t devId = 0, const char* text1 = "", const char* text2 = "");

    std::vector<Inner_Msg_t> Received() const;
    // Waits for a received message that `match` accepts; false after `ms`.
    bool WaitFor(const std::function<bool(const Inner_Msg_t&)>& match, int ms = 30000) const;
    size_t Count(const std::function<bool(const Inner_Msg_t&)>& match) const;

private:
    static int OnPageMsg(Inner_Envelope_t* envelope, void* user);

    CLogicMdl* m_router;
    uint32_t m_seq = 0;
    mutable std::mutex m_lock;
    std::vector<Inner_Msg_t> m_received;
};

#pragma once
// The page side of a module under test: keeps every envelope the module sends it.

#include <mutex>
#include <vector>

#include "logic/CProcessBase.h"
#include "logic/LogicMsgIds.h"

class PageSide : public CProcessBase {
public:
    PageSide() : CProcessBase(nullptr, true) {}
    ~PageSide() override { Stop(kWaitForever); }

    std::vector<Inner_Msg_t> Received(uint32_t kind)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Inner_Msg_t> out;
        for (const Inner_Msg_t& msg : m_messages)
            if (msg.msgKind == kind)
                out.push_back(msg);
        return out;
    }
    // The result of the response to request `seq`; false while none came.
    bool ResultOf(uint32_t seq, int32_t* result)
    {
        for (const Inner_Msg_t& msg : Received(MsgKind_Response))
            if (msg.seq == seq) {
                *result = msg.result;
                return true;
            }
        return false;
    }

protected:
    int HandleMsg(const Inner_Envelope_t& envelope) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(envelope.msg);
        return 0;
    }

private:
    std::mutex m_lock;
    std::vector<Inner_Msg_t> m_messages;
};

#pragma once
// The page end of the logic-message loop: a request is numbered and kept for its answer before it
// goes to the router; what the router sends to the pages is dropped into the mailbox of the global
// context, and the pump thread hands it on one message at a time, in the order it was posted.

#include <atomic>
#include <cstdint>
#include <functional>

#include "app/CMyThread.h"
#include "app/Inner_Msg_t.h"

struct Inner_Envelope_t;

class CLogicMsgPump {
public:
    // Takes one message on the pump thread; non-zero makes the pump pause before the next one.
    using Dispatch = std::function<int(const Inner_Msg_t& msg)>;

    explicit CLogicMsgPump(Dispatch dispatch) : m_dispatch(std::move(dispatch)) {}

    // From any thread; 0 in every case, also when there is no router to post to.
    static int Send(Inner_Msg_t& msg);
    // The router's callback, on the router's thread; nothing for a null `user`.
    static int Callback(Inner_Envelope_t* envelope, void* user);

    void Start();
    // Ends the pump and waits for it, without a time limit.
    void Stop();
    // Hands on what the mailbox holds, then ends the pump and waits for it: what the modules posted
    // before (a stopped recording's note, which indexes its file) is not left behind. At the latest
    // after `boundMs`, so that notes that keep coming cannot hold the end.
    void FinishAndStop(int boundMs);

private:
    static constexpr unsigned kIdleBoundMs = 5000;

    static void* LogicMsgThreadProc(void* self);
    // Wakes the pump to see the stop or the finish asked for, and waits for it to end.
    void Leave();
    void LogicMsgLoop();

    Dispatch m_dispatch;
    CMyThread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finish{false};
    std::atomic<bool> m_leave{false};   // set with either; ends the pump's idle wait
    std::atomic<uint32_t> m_finishFrom{0};   // tick count (ms) when the finish was asked for
    std::atomic<uint32_t> m_finishBoundMs{0};
};

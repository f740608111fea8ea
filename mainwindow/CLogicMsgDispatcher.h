#pragma once
// Where the pump hands each answer and notification of the logic layer: by kind and id to the
// page-side handles (CPageHandlers) and to the main window's signals, which carry it to the pages.
// A response finds its request among the saved ones; one without is dropped. After Close nothing is
// handed on, so no message reaches a handle that the shut-down is deleting.

#include <atomic>

#include "app/Inner_Msg_t.h"

class FatherTabWidget;
struct LOGININFO;

class CLogicMsgDispatcher {
public:
    explicit CLogicMsgDispatcher(FatherTabWidget& window) : m_window(window) {}

    // On the pump thread; 0 in every case.
    int OnLogicMsg(const Inner_Msg_t& msg);
    void Close() { m_closed = true; }

private:
    void DispatchResponse(const Inner_Msg_t& msg);
    void DispatchNotify(const Inner_Msg_t& msg);
    // Answers 274 and 275: the result with the login record and the settings of the request.
    template <typename Settings>
    void EmitNetworkAnswer(void (FatherTabWidget::*signal)(int, LOGININFO, Settings), const Inner_Msg_t& request,
                           int result);
    void ShowTipText(const char* key, int kind);
    // Alarms the alarm processor could not take: told once to the user and to the operation log.
    void TellAlarmsDropped(const Inner_Msg_t& msg);

    FatherTabWidget& m_window;
    std::atomic<bool> m_closed{false};
};

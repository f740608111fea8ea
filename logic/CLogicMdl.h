#pragma once
// The hub of the logic layer: owns the five worker modules, takes every message of the pages,
// forwards every envelope by its receiver, and hands the replies and notifications for the pages
// to one page callback. A module thread in direct mode: every envelope goes through HandleMsg.

#include <array>
#include <mutex>

#include "logic/CProcessBase.h"

class CLogicMdl : public CProcessBase {
public:
    using PageCallback = int (*)(Inner_Envelope_t* envelope, void* user);
    // Makes the worker module of a module id with the router as owner; null means the modules of the client.
    using WorkerFactory = CProcessBase* (*)(ModuleId_type moduleId, CProcessBase* owner);

    // Creates the live, login, configuration, talk and playback modules, starts them in that order
    // and then itself.
    explicit CLogicMdl(WorkerFactory factory = nullptr);
    // Stops itself, then the workers in creation order, and deletes them with the login module last.
    ~CLogicMdl() override;

    // A page message: wrapped with sender 6 and the receiver of its id range, posted to the router.
    void PostFromUI(const Inner_Msg_t& msg);
    void SetCallback(PageCallback callback, void* user);
    // Stops the live, login, configuration, talk and playback modules in that order, each without limit.
    void StopAll();

protected:
    int HandleMsg(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;

private:
    void CallPage(const Inner_Envelope_t& envelope);
    CProcessBase* Worker(uint32_t moduleId) const;
    // Live, login, configuration, talk, playback: the order of creation, start and stop.
    std::array<CProcessBase*, 5> WorkersInOrder() const;

    CProcessBase* m_realPlay = nullptr;
    CProcessBase* m_login = nullptr;
    CProcessBase* m_configure = nullptr;
    CProcessBase* m_talk = nullptr;
    CProcessBase* m_playback = nullptr;
    PageCallback m_callback = nullptr;
    std::mutex m_callbackLock;
    void* m_user = nullptr;
};

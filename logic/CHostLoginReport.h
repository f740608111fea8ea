#pragma once
// The login-state report to the hosting process, {"cmd":"VAD_Login","state":N}. The host control
// channel hands over its send operation once it is connected; without one nothing is sent.

#include <functional>

#include <QString>

class CHostLoginReport {
public:
    using Sender = std::function<void(const QString& text)>;

    // An empty sender disconnects. GUI thread.
    static void SetSender(Sender sender);
    static bool HasSender();
    // N: 0 for a logged-in device, otherwise its status code.
    static QString Text(int state);
    static void Send(int state);
};

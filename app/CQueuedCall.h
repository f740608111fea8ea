#pragma once
// Runs a call later on the thread of a QObject, through the object's event queue, and only while
// the object still exists: how the pump, the tour runner and the play library's threads hand work
// to the GUI thread.
//
// Qt's event queue orders the post before the call under a lock built without the thread
// sanitizer, so to the sanitizer the call's data, and the queue's own event, would look unguarded.
// The poster holds a lock of ours across the post, and the call (or its destruction, when the
// object went away first) takes it before it touches anything: the order the sanitizer then sees
// is the one the queue gives.

#include <mutex>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

template <typename Call>
class CQueuedCall {
public:
    static void Post(QObject* target, Call call)
    {
        if (!target)
            return;
        // Recursive: a call that Qt drops at once is destroyed under the poster's hold.
        std::lock_guard<std::recursive_mutex> posting(HandOverLock());
        QMetaObject::invokeMethod(target, CQueuedCall(target, std::move(call)), Qt::QueuedConnection);
    }

    CQueuedCall(CQueuedCall&&) = default;
    CQueuedCall& operator=(CQueuedCall&&) = delete;
    ~CQueuedCall() { TakeOver(); }

    void operator()()
    {
        TakeOver();
        if (m_target)
            m_call();
    }

private:
    CQueuedCall(QObject* target, Call call) : m_target(target), m_call(std::move(call)) {}

    static std::recursive_mutex& HandOverLock()
    {
        static std::recursive_mutex lock;
        return lock;
    }
    static void TakeOver() { std::lock_guard<std::recursive_mutex> taking(HandOverLock()); }

    QPointer<QObject> m_target;
    Call m_call;
};

// `call` runs on the thread of `target` once its event loop gets to it, unless `target` is gone.
template <typename Call>
void PostQueuedCall(QObject* target, Call call)
{
    CQueuedCall<Call>::Post(target, std::move(call));
}

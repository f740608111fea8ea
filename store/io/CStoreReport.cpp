/*
 * Passes a report to the handler, or holds it until SetHandler installs one. The lock covers only
 * the shared state: handlers run outside it, so a handler may itself call Report without deadlock.
 */
#include "CStoreReport.h"

#include <QDebug>
#include <QStringList>

#include <mutex>

namespace {

constexpr int kMostHeld = 16;

std::mutex g_lock;
CStoreReport::Handler g_handler = nullptr;
bool g_holding = false;
// Reports made before the GUI could show them (the stores load at login, before the main window).
QStringList g_held;

}  // namespace

void CStoreReport::HoldUntilHandler()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_holding = true;
}

void CStoreReport::SetHandler(Handler handler)
{
    QStringList held;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_handler = handler;
        if (handler) {
            // Swapped out under the lock so that each held text is delivered once, in its order of
            // arrival.
            held.swap(g_held);
            g_holding = false;
        }
    }
    for (const QString& text : held)
        handler(text);
}

void CStoreReport::Report(const QString& text)
{
    qWarning().noquote() << text;
    Handler handler = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        handler = g_handler;
        if (!handler && g_holding && g_held.size() < kMostHeld)
            g_held.append(text);
    }
    if (handler)
        handler(text);
}

#include "CStoreReport.h"

#include <QDebug>

#include <atomic>

namespace {
std::atomic<CStoreReport::Handler> g_handler{nullptr};
}

void CStoreReport::SetHandler(Handler handler)
{
    g_handler = handler;
}

void CStoreReport::Report(const QString& text)
{
    qWarning().noquote() << text;
    if (Handler handler = g_handler.load())
        handler(text);
}

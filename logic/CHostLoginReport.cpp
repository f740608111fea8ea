/*
 * Keeps one sender for the whole process, created at first use, and passes it the JSON text of a
 * state; nothing locks it, so setting and sending belong on one thread.
 */
#include "logic/CHostLoginReport.h"

namespace {

CHostLoginReport::Sender& TheSender()
{
    static CHostLoginReport::Sender sender;
    return sender;
}

}  // namespace

void CHostLoginReport::SetSender(Sender sender)
{
    TheSender() = std::move(sender);
}

bool CHostLoginReport::HasSender()
{
    return bool(TheSender());
}

QString CHostLoginReport::Text(int state)
{
    return QStringLiteral("{\"cmd\":\"VAD_Login\",\"state\":%1}").arg(state);
}

void CHostLoginReport::Send(int state)
{
    if (TheSender())
        TheSender()(Text(state));
}

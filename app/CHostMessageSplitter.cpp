/*
 * Collects the pieces of a host's byte stream in m_pending and releases a message at each ";". The
 * pieces pass through Append, which enforces the size limit, and an unfinished message carries
 * over from one Take call to the next.
 */
#include "app/CHostMessageSplitter.h"

#include <QJsonDocument>

#include "app/CStrictJson.h"
#include "app/toolFuction.h"

namespace {

bool IsWholeObject(const QByteArray& text)
{
    QJsonParseError error;
    return CStrictJson::IsValid(text) && QJsonDocument::fromJson(text, &error).isObject() &&
           error.error == QJsonParseError::NoError;
}

}  // namespace

void CHostMessageSplitter::DropPending()
{
    toolFuction::DebugLog("IPCServer: dropped a message longer than %d bytes", kMaxMessageBytes);
    ++m_dropped;
    m_pending.clear();
}

void CHostMessageSplitter::Append(const QByteArray& part)
{
    if (m_discarding)
        return;
    if (m_pending.size() + part.size() > kMaxMessageBytes) {
        DropPending();
        // The rest of this message is ignored until Take meets its ";", so its tail is not
        // mistaken for a new message.
        m_discarding = true;
        return;
    }
    m_pending += part;
}

QList<QByteArray> CHostMessageSplitter::Take(const QByteArray& data)
{
    QList<QByteArray> messages;
    int start = 0;
    // Given "a;b", "a" is completed here and "b" waits in m_pending; a next read of "c;" then
    // completes "bc".
    for (int end = data.indexOf(';'); end >= 0; start = end + 1, end = data.indexOf(';', start)) {
        Append(data.mid(start, end - start));
        if (!m_discarding)
            messages.append(m_pending);
        m_pending.clear();
        m_discarding = false;
    }
    Append(data.mid(start));
    if (!m_discarding && !m_pending.isEmpty() && IsWholeObject(m_pending)) {
        messages.append(m_pending);
        m_pending.clear();
    }
    return messages;
}

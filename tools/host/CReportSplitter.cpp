/*
 * Scans byte by byte and counts brace depth outside strings. The state lives in members, so an
 * object cut between two calls continues where it stopped.
 */
#include "CReportSplitter.h"

QList<QByteArray> CReportSplitter::Take(const QByteArray& bytes)
{
    QList<QByteArray> objects;
    for (const char c : bytes) {
        if (m_depth == 0 && c != '{')
            continue;   // text between objects (a stray ";" or blank) belongs to none
        m_buffer.append(c);
        // Braces within a string do not count: {"a":"}"} ends at its second closing brace. The
        // escape flag keeps \" from ending the string.
        if (m_inString) {
            if (m_escape)
                m_escape = false;
            else if (c == '\\')
                m_escape = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{') {
            ++m_depth;
        } else if (c == '}' && --m_depth == 0) {
            objects.append(m_buffer);
            m_buffer.clear();
        }
        if (m_buffer.size() > kMaxReport) {
            m_buffer.clear();
            m_depth = 0;
            m_inString = m_escape = false;
        }
    }
    return objects;
}

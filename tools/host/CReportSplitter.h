#pragma once
// Cuts a byte stream of JSON objects written back to back ("{...}{...}") into whole objects; the
// client writes no separator between its reports, and one may arrive over several reads.

#include <QByteArray>
#include <QList>

class CReportSplitter
{
public:
    // Adds received bytes; returns the objects completed by them, in order.
    QList<QByteArray> Take(const QByteArray& bytes);
    // Bytes of an object that has not ended yet.
    int Pending() const { return m_buffer.size(); }

    // Larger pending text is dropped: no report of the client is anywhere near it.
    static constexpr int kMaxReport = 64 * 1024;

private:
    QByteArray m_buffer;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
};

#pragma once
// Cuts the byte stream of one host connection into its ";"-separated messages. A message that
// arrives over several reads is put together; one that grows past the limit is dropped whole.

#include <QByteArray>
#include <QList>

class CHostMessageSplitter {
public:
    // Generous for a device hand-over of well over a thousand devices.
    static constexpr int kMaxMessageBytes = 256 * 1024;

    // The messages completed by `data`, in order; empty pieces between separators are kept. A
    // trailing piece without ";" waits for the next read, unless it is already a whole JSON
    // object (hosts that send a lone object without a separator).
    QList<QByteArray> Take(const QByteArray& data);

    // Over-long messages dropped so far.
    int DroppedCount() const { return m_dropped; }

private:
    void Append(const QByteArray& part);
    void DropPending();

    QByteArray m_pending;
    bool m_discarding = false;   // inside an over-long message, until its separator
    int m_dropped = 0;
};

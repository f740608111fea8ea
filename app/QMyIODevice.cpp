/*
 * Passes written data on to a callback in order and without buffering, and reports reads as empty.
 * SetCallback supplies the receiver that writeData calls.
 */
#include "app/QMyIODevice.h"

#include <climits>

QMyIODevice::QMyIODevice(QObject* parent) : QIODevice(parent) {}

void QMyIODevice::SetCallback(Callback callback, void* user)
{
    m_callback = callback;
    m_user = user;
}

bool QMyIODevice::open(OpenMode mode)
{
    return QIODevice::open(mode);
}

void QMyIODevice::close()
{
    QIODevice::close();
}

qint64 QMyIODevice::readData(char* /*data*/, qint64 /*maxSize*/)
{
    return 0;
}

qint64 QMyIODevice::writeData(const char* data, qint64 length)
{
    if (m_callback && m_user) {
        // Blocks larger than a 32-bit length are handed over in pieces.
        for (qint64 done = 0; done < length;) {
            // A length of 3,000,000,000 goes out as 2,147,483,647 and then 852,516,353 bytes.
            const qint64 piece = qMin<qint64>(length - done, INT32_MAX);
            m_callback(data + done, int32_t(piece), m_user);
            done += piece;
        }
    }
    return length;
}

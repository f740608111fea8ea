#pragma once
// A write-only I/O device that hands every block written to it to a callback, on the writing
// thread. The talk module's microphone capture writes into it.

#include <QIODevice>

class QMyIODevice : public QIODevice {
public:
    using Callback = void (*)(const char* data, int32_t length, void* user);

    explicit QMyIODevice(QObject* parent = nullptr);

    // Set or clear (both null) the receiver, while nothing writes.
    void SetCallback(Callback callback, void* user);

    bool open(OpenMode mode) override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    // The whole length counts as written, also when the data is dropped (no callback or no user).
    qint64 writeData(const char* data, qint64 length) override;

private:
    Callback m_callback = nullptr;
    void* m_user = nullptr;
};

#pragma once
// The configuration library's place in the device configuration page: it starts the library, tells
// it the device, and serves its two callbacks. Reads and writes go to the device as logic requests
// while the GUI thread waits, boundedly, in a local loop for the one answer awaited.

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class CSubRemoteCfg : public QWidget {
    Q_OBJECT
public:
    // How long a read or write of the library waits for the logic layer's answer.
    static constexpr int kAnswerWaitMs = 8000;

    explicit CSubRemoteCfg(QWidget* parent = nullptr);
    ~CSubRemoteCfg() override;

    bool SetDevice(long devId);
    bool ShowConfigWindow(bool show);
    int CurrentDevice() const { return m_devId.load(); }
    int LastResult() const;

    // The answers to requests 262 and 263, on the main window's pump thread.
    void OnGetConfigAck(uint32_t seq, int command, uint64_t buffer, int result);
    void OnSetConfigAck(uint32_t seq, int command, uint64_t buffer, int result);

    static int GetConfigCallback(int command, int channel, quint64 input, void* buffer, quint64 user, int extra);
    static int SetConfigCallback(int code, int channel, quint64 value, quint64 user, quint64 argument);
    static void UpgradeProgressCallback(int64_t loginHandle, int64_t value, int position, int total, void* user);

signals:
    void sig_exit();

public slots:
    void slot_UpgradeResult(int result);

private:
    int Summary(void* buffer) const;
    // Sends a request through `send` (which returns its sequence number) and waits for its answer.
    int WaitForResponse(const std::function<uint32_t()>& send);
    void Matched(uint32_t seq, int result);
    int OpenPreview(int channel, quint64 widget, quint64 argument);
    void ClosePreview();
    void SendOverlay(int code, quint64 data);
    void StartUpgrade(quint64 pathAddress);
    void Relogin();

    std::atomic<int> m_devId{0};
    mutable std::mutex m_waitLock;
    uint32_t m_awaited = 0;
    int m_lastResult = 0;
    bool m_answered = false;
};

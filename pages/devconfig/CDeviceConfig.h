#pragma once
// The device configuration page: the organisation's devices on the left, the configuration library's
// settings pages for the chosen device on the right.

#include <QWidget>

class CLoginDeviceTree;
class CSubRemoteCfg;

class CDeviceConfig : public QWidget {
    Q_OBJECT
public:
    explicit CDeviceConfig(QWidget* parent = nullptr);

    void SelectDevice(long devId);
    CSubRemoteCfg* Host() const { return m_host; }
    CLoginDeviceTree* Tree() const { return m_tree; }
    // True when the library may show this device's pages.
    static bool Qualifies(long devId);

public slots:
    void slot_disable();
    void slot_currentCHNNL(int devId, int channel, int kind);

private:
    void BuildForm();

    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    CSubRemoteCfg* m_host = nullptr;
    CLoginDeviceTree* m_tree = nullptr;
};

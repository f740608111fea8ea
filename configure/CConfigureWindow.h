#pragma once
// The library's window inside the client's host widget: one tab per settings page, all showing the
// device last named; the current page is read again when the device changes or when it is chosen.

#include <QWidget>

class QLabel;
class QTabWidget;
class CConfigurePage;
class CUpgradePage;

class CConfigureWindow : public QWidget {
    Q_OBJECT
public:
    explicit CConfigureWindow(QWidget* host);

    void SetDevice(int connectionMethod, const QString& address);
    // Reads the shown page again; false without callbacks.
    bool Refresh();
    QTabWidget* Pages() const { return m_tabs; }
    CUpgradePage* UpgradePage() const { return m_upgrade; }

private:
    void AddPage(CConfigurePage* page, const char* title);

    QLabel* m_device;
    QTabWidget* m_tabs;
    CUpgradePage* m_upgrade;
};

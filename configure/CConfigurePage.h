#pragma once
// One settings page: its form above, a line that tells how the last read or write went, and the
// Refresh and Save buttons. A page reads the device when it is shown for a device.

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class CConfigurePage : public QWidget {
    Q_OBJECT
public:
    explicit CConfigurePage(QWidget* parent = nullptr, bool saves = true);

    // Reads the device into the form; the status line tells a failure.
    void Reload();
    // Another device is about to be shown.
    virtual void LeaveDevice() {}
    QLabel* Status() const { return m_status; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* RefreshButton() const { return m_refresh; }

public slots:
    void slot_Save();

protected:
    QVBoxLayout* Form() const { return m_form; }
    virtual bool Load() = 0;
    virtual bool Store() { return true; }
    // Told instead of "Saved." after a Store that wrote the device but left something out; empty when
    // nothing was left out.
    virtual QString LeftOut() const { return QString(); }
    void ShowStatus(const QString& text, bool failed);

private:
    QVBoxLayout* m_form;
    QLabel* m_status;
    QPushButton* m_refresh;
    QPushButton* m_save;
};

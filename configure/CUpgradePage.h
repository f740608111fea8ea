#pragma once
// Firmware upgrade from a file (or, without one, from the vendor's server) with its progress.

#include "CConfigurePage.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

class CUpgradePage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CUpgradePage(QWidget* parent = nullptr);
    QLineEdit* FirmwarePath() const { return m_path; }
    QPushButton* UpgradeButton() const { return m_upgrade; }
    QProgressBar* Progress() const { return m_progress; }
    // A progress report of the running upgrade, on the GUI thread.
    void ShowProgress(int position, int total);

public slots:
    void slot_Upgrade();

protected:
    bool Load() override { return true; }

private:
    QLineEdit* m_path;
    QPushButton* m_browse;
    QPushButton* m_upgrade;
    QProgressBar* m_progress;
};

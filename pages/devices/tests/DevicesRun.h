#pragma once
// The devices page as the client shows it: the main window of a runtime tree with the staged vendor
// libraries, the page from the page factory, and rurivi-devsim with the devices of the test.

#include <memory>
#include <string>

#include <QString>

#include "MainWindowTree.h"
#include "support/CDevSimProcess.h"

class CDevicesWidget;
class FatherTabWidget;
class QTableWidget;

class DevicesRun : public MainWindowTree {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with `world` (a <DevSim> document), then the main window and the page.
    void Start(const std::string& world);
    // A device of the simulator as the add dialog would store it.
    int AddSimDevice(const char* name, const char* password = "pw");

    // The texts of column `column` of every row.
    static QStringList Column(const QTableWidget* table, int column);
    QString StateOf(int devId) const;
    bool LoginChecked(int devId) const;

    std::unique_ptr<CDevSimProcess> devsim;
    std::unique_ptr<FatherTabWidget> window;
    CDevicesWidget* page = nullptr;
};

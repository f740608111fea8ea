#pragma once
// At start the devices kept in data.xml are logged in, as a click on the tree or the device page
// would: once the host's hand-over is taken (its devices go first and are not asked twice), or after a
// short wait when no hand-over comes. Every page then lists them; a device that cannot be reached
// keeps the failure its login reported (the device page shows it).

#include <QList>
#include <QObject>
#include <QTimer>

class FatherTabWidget;

class CStoredDeviceLogin : public QObject {
public:
    CStoredDeviceLogin(FatherTabWidget& window, int waitMs);

    // Asks for the login of every stored device that is not logged in, not logging in and not in
    // `skip`; devices of a cloud account are left to their account. The ids asked for.
    static QList<int> LogInStoredDevices(const QList<int>& skip);

private:
    void Run(const QList<int>& skip);

    QTimer m_wait;
    bool m_done = false;
};

#pragma once
// The devices the host hands over, read from a device file of the simulator (devsim/devices/README.md):
// each <Device> becomes one element of "VAD_AddDevice".

#include <QJsonArray>
#include <QString>

class CHostDeviceFile
{
public:
    // False with a message when the file cannot be read or is not a device file.
    bool Load(const QString& path);

    const QJsonArray& Devices() const { return m_devices; }
    const QString& Error() const { return m_error; }

    // The client's device type for the simulator's type of the device-information record.
    static int ClientDeviceType(int simulatorType);

private:
    QJsonArray m_devices;
    QString m_error;
};

#pragma once
// What the tests of the configuration bridge and page share: a store record for a recorder of
// rurivi-devsim, and the operator's answer to the message boxes that a step opens.

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>

#include "store/DeviceInfo.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "widgets/CInformation.h"

// The record with which the operator adds the simulator's device (user admin, password pw).
inline DEVICE_INFO DevsimDeviceRecord(const CDevSimProcess::Device& simulated, const char* name)
{
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, name);
    store::CopyTextField(device.Adress, simulated.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = simulated.port;
    return device;
}

// Closes every message box that comes up while it lives, keeping what the boxes said.
class CMessageBoxReader {
public:
    CMessageBoxReader()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<CInformation*>(QApplication::activeModalWidget())) {
                for (QLabel* label : box->findChildren<QLabel*>())
                    m_told += label->text();
                box->close();
            }
        });
        m_poll.start(20);
    }
    const QString& Told() const { return m_told; }

private:
    QTimer m_poll;
    QString m_told;
};

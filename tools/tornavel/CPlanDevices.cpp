/*
 * Merges stored and handed-over devices into one map by id; the handed ones are written last, so
 * they win.
 */
#include "CPlanDevices.h"

#include <QDir>

#include <list>

#include "store/CBackupDeviceFile.h"
#include "store/XMLDeviceInfo.h"

void CPlanDevices::Load(const QString& orgFolder)
{
    m_devices.clear();
    XMLDeviceInfo file;
    if (file.loadFile(QDir(orgFolder).filePath(QStringLiteral("data.xml")).toStdString()) == 0) {
        std::list<DEVICE_INFO> stored;
        file.ListXmlDevices(stored);
        for (const DEVICE_INFO& device : stored)
            m_devices[device.ID] = device;
    }
    std::vector<DEVICE_INFO> handed;
    if (CBackupDeviceFile::Take(orgFolder, &handed))
        m_handed = handed;
    for (const DEVICE_INFO& device : m_handed)
        m_devices[device.ID] = device;
}

// The pointer goes into m_devices and dies at the next Load, so callers look it up again instead
// of keeping it.
const DEVICE_INFO* CPlanDevices::Find(int id) const
{
    const auto found = m_devices.find(id);
    return found == m_devices.end() ? nullptr : &found->second;
}

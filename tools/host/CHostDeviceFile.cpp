/*
 * Reads the XML in one pass and turns each Device directly below the DevSim root into a JSON
 * object. Load begins with an empty list and leaves it empty on failure, with the reason in
 * m_error, so callers find devices only after it returned true.
 */
#include "CHostDeviceFile.h"

#include <QFile>
#include <QJsonObject>
#include <QXmlStreamReader>

int CHostDeviceFile::ClientDeviceType(int simulatorType)
{
    switch (simulatorType) {
    case 1: return 4;   // NVR
    case 2: return 2;   // IPC
    default: return 1;  // DVR and the rest
    }
}

bool CHostDeviceFile::Load(const QString& path)
{
    m_devices = QJsonArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the device file %1: %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    const bool rootSeen = xml.readNextStartElement() && xml.name() == QLatin1String("DevSim");
    while (rootSeen && xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Device")) {
            const QXmlStreamAttributes a = xml.attributes();
            // An absent attribute is no error: text becomes empty, the port 0, and the type 0,
            // which maps to devtype 1.
            m_devices.append(QJsonObject{
                {"devname", a.value("name").toString()},
                {"ip", a.value("address").toString()},
                {"username", a.value("user").toString()},
                {"password", a.value("password").toString()},
                {"port", a.value("port").toInt()},
                {"devtype", ClientDeviceType(a.value("type").toInt())},
            });
        }
        // Moves past the element's children; otherwise the loop would descend into them instead of
        // reaching the next sibling.
        xml.skipCurrentElement();
    }
    // Damage can show up after some devices were already taken, so the partial list is dropped
    // below.
    if (xml.hasError() || !rootSeen || m_devices.isEmpty()) {
        m_error = xml.hasError() ? QStringLiteral("the device file %1 is damaged: %2").arg(path, xml.errorString())
                                 : QStringLiteral("the device file %1 names no device").arg(path);
        m_devices = QJsonArray();
        return false;
    }
    m_error.clear();
    return true;
}

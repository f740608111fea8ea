#pragma once
// The devices the program may record: those of data.xml, read only (the program never writes a
// file of the client), and those the client last handed over (its hand-over file, taken at every
// load), which take the place of a data.xml device of the same id.

#include <QString>

#include <map>
#include <vector>

#include "store/DeviceInfo.h"

class CPlanDevices {
public:
    // Reads both again; a hand-over taken earlier stays when the client has handed over nothing new.
    void Load(const QString& orgFolder);
    const DEVICE_INFO* Find(int id) const;
    size_t Count() const { return m_devices.size(); }
    size_t HandedOver() const { return m_handed.size(); }

private:
    std::vector<DEVICE_INFO> m_handed;
    std::map<int, DEVICE_INFO> m_devices;
};

#pragma once
// The pages' one way to the device: the client's two callbacks and their user value.

#include <QtGlobal>
#include <vector>

#include "Configure.h"

class CDeviceAccess {
public:
    static CDeviceAccess& Get();

    void SetCallbacks(ConfigureGetCallback get, ConfigureSetCallback set, quint64 user);
    bool HasCallbacks() const { return m_get && m_set; }

    // True when the device answered with the record.
    bool Read(int command, int channel, void* buffer, int extra = 0) const;
    bool Write(int command, int channel, const void* record, int extra = 0) const;
    // A code with data of its own (the firmware path); its result as the client gives it.
    int Ask(int code, int channel, quint64 value, quint64 argument) const;

    // The device's channel and alarm-input counts from its summary; 0 when unknown.
    int ChannelCount() const;
    int AlarmInputCount() const;

private:
    bool Summary(int* channels, int* alarms) const;

    ConfigureGetCallback m_get = nullptr;
    ConfigureSetCallback m_set = nullptr;
    quint64 m_user = 0;
};

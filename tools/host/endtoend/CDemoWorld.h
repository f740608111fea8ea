#pragma once
// The run command's demo world for a test: rurivi-devsim with the devices of devsim/devices/demo.xml,
// every port of the file swapped for a free one, and the host's device file with the ports the
// simulator took.

#include <string>

#include "support/CDevSimProcess.h"

class CDemoWorld {
public:
    // Empty on success, otherwise what went wrong.
    std::string Start(const std::string& hostDeviceFile);
    // "#RRGGBB" of the demo channel named `name`, empty when there is none.
    std::string ChannelColour(const std::string& name) const;

    // The demo file with every port 0; with the ports of `devsim` in each device's start tag.
    static std::string WithFreePorts(const std::string& xml);
    static std::string WithDevicePorts(const std::string& xml, const CDevSimProcess& devsim);
    // Takes the <Device> element named `name` out of `xml`; the element, empty when there is none.
    static std::string TakeDevice(std::string& xml, const std::string& name);

private:
    std::string m_xml;
    CDevSimProcess m_devsim;
};

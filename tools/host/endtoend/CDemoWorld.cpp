/*
 * Starts the device simulator on the demo devices and writes a device file for the host with the
 * ports the simulator reports. Start keeps the XML as read in m_xml, passes on a copy with its
 * ports set to 0, and fills in the device ports once the process runs. ChannelColour searches
 * m_xml, so it finds nothing before Start.
 */
#include "CDemoWorld.h"

#include <cstdlib>
#include <regex>

#include "testsupport/TempFolder.h"

namespace {

// The word boundary keeps "name" from matching inside "devname". An absent attribute and an empty
// one both give an empty string.
std::string Attribute(const std::string& tag, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

}  // namespace

std::string CDemoWorld::WithFreePorts(const std::string& xml)
{
    // Covers port as well as longer names with that ending: httpPort="8000" becomes httpPort="0".
    static const std::regex port("\\b([A-Za-z]*[pP]ort)=\"[0-9]+\"");
    return std::regex_replace(xml, port, "$1=\"0\"");
}

std::string CDemoWorld::WithDevicePorts(const std::string& xml, const CDevSimProcess& devsim)
{
    static const std::regex deviceTag("<Device\\b[^>]*>");
    static const std::regex port("\\bport=\"[0-9]*\"");
    std::string result;
    auto last = xml.cbegin();
    for (std::sregex_iterator it(xml.begin(), xml.end(), deviceTag), end; it != end; ++it) {
        const std::string tag = it->str();
        const int taken = devsim.Find(Attribute(tag, "name")).port;
        // Copies the text between the previous tag and this one unchanged; the append after the
        // loop adds what follows the last tag.
        result.append(last, xml.cbegin() + it->position());
        result += std::regex_replace(tag, port, "port=\"" + std::to_string(taken) + "\"");
        last = xml.cbegin() + it->position() + it->length();
    }
    result.append(last, xml.cend());
    return result;
}

// Cuts the first matching element out of xml and returns it. The search is literal, so name must
// be the tag's first attribute; without a match, xml stays as it was and the result is empty.
std::string CDemoWorld::TakeDevice(std::string& xml, const std::string& name)
{
    const std::string start = "<Device name=\"" + name + "\"";
    const size_t from = xml.find(start);
    const size_t end = from == std::string::npos ? from : xml.find("</Device>", from);
    if (end == std::string::npos)
        return std::string();
    const size_t to = end + std::string("</Device>").size();
    const std::string element = xml.substr(from, to - from);
    xml.erase(from, to - from);
    return element;
}

std::string CDemoWorld::Start(const std::string& hostDeviceFile)
{
    const char* source = std::getenv("RURIVI_SOURCE");
    m_xml = TempFolder::Read(std::string(source ? source : ".") + "/devsim/devices/demo.xml");
    if (m_xml.find("<DevSim") == std::string::npos)
        return "devsim/devices/demo.xml cannot be read (RURIVI_SOURCE names the source tree)";
    const std::string free = WithFreePorts(m_xml);
    std::string problem;
    if (!m_devsim.Start(free, &problem))
        return "rurivi-devsim: " + problem;
    // Written only now because the ports are known once the simulator is up. An empty return value
    // means success.
    TempFolder::Write(hostDeviceFile, WithDevicePorts(free, m_devsim));
    return std::string();
}

std::string CDemoWorld::ChannelColour(const std::string& name) const
{
    static const std::regex channelTag("<Channel\\b[^>]*>");
    for (std::sregex_iterator it(m_xml.begin(), m_xml.end(), channelTag), end; it != end; ++it)
        if (Attribute(it->str(), "name") == name)
            return Attribute(it->str(), "colour");
    return std::string();
}

/*
 * Reads the simulator's XML device file, or a single Device element, into plain spec structures.
 * Load passes the file's text to Parse, which walks the children of the root and hands devices and
 * accounts to their own readers. For a device, the attributes on its element become the channel
 * defaults, Channel elements override them, and CompleteChannels then matches the list to the
 * declared count. Results are built in local objects and copied out at the end, so a failure
 * leaves the caller's spec untouched and a message in *error.
 */
#include "CDeviceFile.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include "wire/CTcpSocket.h"
#include "wire/WireProtocol.h"

namespace {

std::string Attribute(const TiXmlElement* element, const char* name, const std::string& fallback = "") {
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}

// The fallback is for a missing attribute only: text that is not a number goes through atoi and
// gives 0.
int IntAttribute(const TiXmlElement* element, const char* name, int fallback) {
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : fallback;
}

// Unknown or empty text gives the fallback, so a misspelt codec keeps the inherited one and is not
// reported.
uint32_t ParseCodec(const std::string& text, uint32_t fallback) {
    if (text == "h265" || text == "H265" || text == "hevc" || text == "2") return 2;
    if (text == "h264" || text == "H264" || text == "1") return 1;
    return fallback;
}

bool ParseSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    // The outputs are written only when both numbers pass, so callers can ignore the result and
    // keep the size they had. Accepted sizes are rounded down to even numbers: 641x361 becomes
    // 640x360.
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w < 32 || h < 32 || w > 4096 || h > 4096) return false;
    *width = w & ~1;
    *height = h & ~1;
    return true;
}

uint32_t ParseColour(const std::string& text, uint32_t fallback) {
    // Takes exactly # and six characters, read as hexadecimal: #C03030 gives 0xC03030.
    if (text.size() == 7 && text[0] == '#') return static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
    return fallback;
}

SimCloudDevice ReadCloudDevice(const TiXmlElement* element) {
    return SimCloudDevice{Attribute(element, "id"), Attribute(element, "name"),
                          IntAttribute(element, "byAddress", 0) != 0};
}

// Distinct colours for channels the file does not describe.
uint32_t PaletteColour(int index) {
    static const uint32_t palette[] = {0xC03030, 0x30A040, 0x3050C0, 0xC0A020, 0xA030A0, 0x20A0A0,
                                       0xE07020, 0x7040E0, 0x80C030, 0xC03080, 0x3090E0, 0x909090};
    // The twelve colours repeat, so channel index 12 looks like index 0.
    return palette[index % (sizeof(palette) / sizeof(palette[0]))];
}

}  // namespace

bool CDeviceFile::Load(const std::string& path, SimulatorSpec* spec, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), spec, error);
}

bool CDeviceFile::Parse(const std::string& text, SimulatorSpec* spec, std::string* error) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) {
        *error = std::string("device file: ") + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "DevSim") {
        *error = "device file: root element DevSim missing";
        return false;
    }
    // Everything is gathered here first; one bad device rejects the whole file and *spec keeps its
    // former contents.
    SimulatorSpec parsed;
    parsed.controlPort = static_cast<uint16_t>(IntAttribute(root, "controlPort", 0));
    parsed.searchPort = static_cast<uint16_t>(IntAttribute(root, "searchPort", 34569));
    parsed.accountPort = static_cast<uint16_t>(IntAttribute(root, "accountPort", 18900));
    // The elements may come in any order, and names not listed here are skipped without an error.
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "Device") {
            DeviceSpec device;
            if (!ReadDevice(e, &device, error)) return false;
            parsed.devices.push_back(device);
        } else if (e->ValueStr() == "P2PServer") {
            // The element's presence is what enables the service; a port left out is stored as 0.
            parsed.p2pEnabled = true;
            parsed.p2pPort = static_cast<uint16_t>(IntAttribute(e, "port", 0));
            parsed.p2pLogin = Attribute(e, "login");
            parsed.p2pPassword = Attribute(e, "password");
            parsed.statePort = static_cast<uint16_t>(IntAttribute(e, "statePort", 0));
        } else if (e->ValueStr() == "CloudService") {
            parsed.cloudEnabled = true;
            parsed.cloudPort = static_cast<uint16_t>(IntAttribute(e, "port", 0));
        } else if (e->ValueStr() == "Account") {
            AccountSpec account;
            ReadAccount(e, &account);
            parsed.accounts.push_back(account);
        }
    }
    *spec = parsed;
    return true;
}

bool CDeviceFile::ParseDevice(const std::string& text, DeviceSpec* device, std::string* error) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    // Malformed text, an empty document and a wrong root all give the same message. The null test
    // has to come before root is used.
    if (document.Error() || !root || root->ValueStr() != "Device") {
        *error = "expected one <Device .../> element";
        return false;
    }
    return ReadDevice(root, device, error);
}

bool CDeviceFile::ReadDevice(const TiXmlElement* e, DeviceSpec* device, std::string* error) {
    DeviceSpec d;
    d.name = Attribute(e, "name");
    if (d.name.empty()) {
        *error = "device without a name";
        return false;
    }
    d.address = Attribute(e, "address", d.address);
    // ParseIPv4 delivers network order; ntohl moves the first octet into the top eight bits, so
    // 0x7F000005 shifted right by 24 gives 127 and passes.
    uint32_t networkOrder = 0;
    // A simulated device is reachable from this machine only.
    if (!wire::CTcpSocket::ParseIPv4(d.address, &networkOrder) || (ntohl(networkOrder) >> 24) != 127) {
        *error = "device " + d.name + ": address " + d.address + " is not a loopback address (127.x.x.x)";
        return false;
    }
    int port = IntAttribute(e, "port", 0);
    // Checked while still an int, because the cast to 16 bits would turn 70000 into 4464.
    if (port < 0 || port > 65535) {
        *error = "device " + d.name + ": bad port";
        return false;
    }
    d.port = static_cast<uint16_t>(port);
    d.user = Attribute(e, "user", d.user);
    d.password = Attribute(e, "password");
    if (d.user.size() > wire::kTextField || d.password.size() > wire::kTextField) {
        *error = "device " + d.name + ": user and password are at most " + std::to_string(wire::kTextField) + " bytes";
        return false;
    }
    d.deviceType = IntAttribute(e, "type", d.deviceType);
    d.vendorId = IntAttribute(e, "vendor", d.vendorId);
    d.analogChannels = IntAttribute(e, "analog", d.analogChannels);
    d.digitalChannels = IntAttribute(e, "digital", d.digitalChannels);
    // 64 is also the limit for a Channel index below and for the per-channel tables in
    // CDefaultRecords, so these have to change together.
    if (d.analogChannels < 0 || d.digitalChannels < 0 || d.TotalChannels() > 64) {
        *error = "device " + d.name + ": channel counts must be 0..64 in total";
        return false;
    }
    d.alarmInputs = IntAttribute(e, "alarmIn", 0);
    d.alarmOutputs = IntAttribute(e, "alarmOut", 0);
    // sscanf fills the fields from left to right and stops at the first mismatch: a date without a
    // time sets year, month and day and leaves the time at its defaults.
    std::string build = Attribute(e, "build");
    if (!build.empty())
        std::sscanf(build.c_str(), "%d-%d-%d %d:%d:%d", &d.buildYear, &d.buildMonth, &d.buildDay, &d.buildHour,
                    &d.buildMinute, &d.buildSecond);
    d.version = Attribute(e, "version", d.version);
    d.model = Attribute(e, "model", d.model);
    // Without a serial of its own, a device gets one derived from its name, so differently named
    // devices differ here too.
    d.serial = Attribute(e, "serial", "SN-" + d.name);
    d.p2pId = Attribute(e, "p2pId");
    d.online = IntAttribute(e, "online", 1) != 0;
    d.liveOneKey = Attribute(e, "live") == "onekey";
    d.streamPassword = Attribute(e, "streamPassword");
    d.recordDays = IntAttribute(e, "recordDays", d.recordDays);
    // Read before any child, so each channel starts from the device's complete defaults.
    const ChannelSpec defaults = ReadChannelDefaults(e);
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (c->ValueStr() == "Channel") {
            // A channel without an index takes the next free place at the end: after one with
            // index 3 the list has 4 entries, so the next becomes 4.
            int index = IntAttribute(c, "index", static_cast<int>(d.channels.size()));
            if (index < 0 || index >= 64) continue;
            // Makes sure the entry exists before it is indexed: index 5 in an empty list creates
            // channels 0 to 5. Existing entries stay, so a second element for the same index adds
            // to the first.
            AddDefaultChannels(&d, defaults, index + 1);
            ReadChannel(c, &d.channels[static_cast<size_t>(index)]);
        } else if (c->ValueStr() == "Alarm") {
            ReadAlarm(c, &d);
        }
    }
    // Has to follow the loop, since the elements may describe more or fewer channels than the
    // device declares.
    CompleteChannels(&d, defaults);
    *device = d;
    return true;
}

ChannelSpec CDeviceFile::ReadChannelDefaults(const TiXmlElement* e) {
    ChannelSpec defaults;
    defaults.codec = ParseCodec(Attribute(e, "codec"), 1);
    // The fallback 0 is neither of ParseCodec's codes, which keeps a sub codec that was not given
    // distinguishable from a chosen one.
    defaults.subCodec = ParseCodec(Attribute(e, "subCodec"), 0);
    ParseSize(Attribute(e, "main"), &defaults.mainWidth, &defaults.mainHeight);
    ParseSize(Attribute(e, "sub"), &defaults.subWidth, &defaults.subHeight);
    int fps = IntAttribute(e, "fps", defaults.fps);
    if (fps >= 1 && fps <= 60) defaults.fps = fps;
    ReadEncoding(e, &defaults);
    return defaults;
}

void CDeviceFile::AddDefaultChannels(DeviceSpec* device, const ChannelSpec& defaults, int count) {
    while (static_cast<int>(device->channels.size()) < count) {
        ChannelSpec channel = defaults;
        // The colour comes from the position in the list, so it does not depend on the order of
        // the Channel elements.
        channel.rgb = PaletteColour(static_cast<int>(device->channels.size()));
        device->channels.push_back(channel);
    }
}

void CDeviceFile::CompleteChannels(DeviceSpec* device, const ChannelSpec& defaults) {
    const int total = device->TotalChannels();
    // Channels described beyond the declared count are discarded; total cannot be negative here,
    // as ReadDevice has checked the counts.
    if (static_cast<int>(device->channels.size()) > total) device->channels.resize(static_cast<size_t>(total));
    AddDefaultChannels(device, defaults, total);
    for (size_t i = 0; i < device->channels.size(); ++i) {
        // Names count from 1, so index 0 becomes CH1. The defaults carry no name, so an empty one
        // means that the file gave none.
        if (device->channels[i].name.empty()) device->channels[i].name = "CH" + std::to_string(i + 1);
    }
}

void CDeviceFile::ReadAlarm(const TiXmlElement* e, DeviceSpec* device) {
    AlarmSchedule alarm;
    alarm.channel = IntAttribute(e, "channel", 0);
    alarm.code = static_cast<uint32_t>(IntAttribute(e, "code", 1));
    alarm.everySeconds = IntAttribute(e, "every", 60);
    alarm.durationSeconds = IntAttribute(e, "duration", 10);
    // An interval of zero or less means the alarm is not added at all.
    if (alarm.everySeconds > 0) device->alarms.push_back(alarm);
}

// Each attribute falls back to the channel's present value, so whatever is absent or out of range
// keeps the device default.
void CDeviceFile::ReadChannel(const TiXmlElement* e, ChannelSpec* channel) {
    channel->name = Attribute(e, "name", channel->name);
    channel->codec = ParseCodec(Attribute(e, "codec"), channel->codec);
    channel->subCodec = ParseCodec(Attribute(e, "subCodec"), channel->subCodec);
    ParseSize(Attribute(e, "main"), &channel->mainWidth, &channel->mainHeight);
    ParseSize(Attribute(e, "sub"), &channel->subWidth, &channel->subHeight);
    int fps = IntAttribute(e, "fps", channel->fps);
    if (fps >= 1 && fps <= 60) channel->fps = fps;
    channel->rgb = ParseColour(Attribute(e, "colour"), channel->rgb);
    ReadEncoding(e, channel);
}

// Serves both the device defaults and single channels. Numbers outside their range are ignored,
// not clamped: a keyframe of 20 leaves the earlier value.
void CDeviceFile::ReadEncoding(const TiXmlElement* e, ChannelSpec* channel) {
    const int keyFrame = IntAttribute(e, "keyframe", channel->keyFrameSeconds);
    if (keyFrame >= 1 && keyFrame <= 10) channel->keyFrameSeconds = keyFrame;
    const std::string picture = Attribute(e, "picture");
    // When given, any text other than camera turns the flag off, which lets a channel undo the
    // device's setting.
    if (!picture.empty()) channel->camera = picture == "camera";
    const int kbps = IntAttribute(e, "kbps", channel->kbps);
    if (kbps >= 0 && kbps <= 100000) channel->kbps = kbps;
    channel->recordedSound = IntAttribute(e, "recordedSound", channel->recordedSound ? 1 : 0) == 1;
}

// Calls itself for nested groups, so the result has the same tree shape as the file. A child is
// filled completely before it is copied into its parent.
void CDeviceFile::ReadGroup(const TiXmlElement* e, SimCloudGroup* group) {
    group->name = Attribute(e, "name");
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (c->ValueStr() == "Device") {
            group->devices.push_back(ReadCloudDevice(c));
        } else if (c->ValueStr() == "Group") {
            SimCloudGroup child;
            ReadGroup(c, &child);
            group->groups.push_back(child);
        }
    }
}

void CDeviceFile::ReadAccount(const TiXmlElement* e, AccountSpec* account) {
    account->kind = Attribute(e, "kind", "cloud");
    account->account.user = Attribute(e, "user");
    account->account.password = Attribute(e, "password");
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (c->ValueStr() == "Device") {
            account->account.devices.push_back(ReadCloudDevice(c));
            // deviceTypes runs parallel to account.devices: entry i describes device i, so both
            // must be appended together. Devices inside groups get no entry here.
            account->deviceTypes.push_back(static_cast<uint32_t>(IntAttribute(c, "type", 2)));
        } else if (c->ValueStr() == "Group") {
            SimCloudGroup group;
            ReadGroup(c, &group);
            account->account.groups.push_back(group);
        }
    }
}

#pragma once
// Reads the device file (XML). Missing channels are made up from the device's defaults, so a
// recorder of 16 channels needs no 16 channel elements.

#include <string>

#include "DeviceSpec.h"

class TiXmlElement;

class CDeviceFile {
public:
    static bool Load(const std::string& path, SimulatorSpec* spec, std::string* error);
    static bool Parse(const std::string& text, SimulatorSpec* spec, std::string* error);
    // One <Device .../> element given as text (the control socket's add-device).
    static bool ParseDevice(const std::string& text, DeviceSpec* device, std::string* error);

private:
    static bool ReadDevice(const TiXmlElement* element, DeviceSpec* device, std::string* error);
    static void ReadChannel(const TiXmlElement* element, ChannelSpec* channel);
    // keyframe="S" (seconds between key frames), picture="camera", kbps="N" and recordedSound="1" of a channel
    // or its defaults.
    static void ReadEncoding(const TiXmlElement* element, ChannelSpec* channel);
    // The channel settings that the device element carries for all its channels.
    static ChannelSpec ReadChannelDefaults(const TiXmlElement* element);
    // Appends channels made from the defaults until there are `count`.
    static void AddDefaultChannels(DeviceSpec* device, const ChannelSpec& defaults, int count);
    // Exactly as many channels as the device has, each with a name.
    static void CompleteChannels(DeviceSpec* device, const ChannelSpec& defaults);
    static void ReadAlarm(const TiXmlElement* element, DeviceSpec* device);
    static void ReadAccount(const TiXmlElement* element, AccountSpec* account);
    static void ReadGroup(const TiXmlElement* element, SimCloudGroup* group);
};

/*
 * Keeps alarm-link records in memory, keyed by device id, channel and channel type, and converts
 * them to and from an XML file. Save builds a whole document from the map through BuildDocument
 * and BuildConfigElement; Load goes the other way through ReadConfigElement into a fresh map that
 * replaces the old one at the end. Both directions share the tables of type and section field
 * names, so a name changed there changes for writing and reading alike, and files written earlier
 * no longer match it.
 */
#include "store/XMLAlarmLink.h"

#include "store/XmlFile.h"

#include <cstdlib>

namespace {

// A type without a row in kTypeOrder is neither written by BuildDocument nor looked for by Load.
struct TypeName {
    uint16_t type;
    const char* name;
};

// The order in which type elements are written within an AlarmDevice.
const TypeName kTypeOrder[] = {
    {1, "MotionDetecet"}, {3, "VideoLost"},   {0, "AlarmSensor"},   {2, "VideoShelter"},  {4, "DISKFul"},
    {5, "DISKError"},     {7, "Disconnect"},  {8, "Analyze"},       {6, "SoundDetect"},   {11, "VideoFace"},
    {12, "VideoHuman"},   {13, "VideoCar"},   {14, "FlameDetect"},  {15, "EbikeDetect"},  {16, "HelmetDetect"},
    {17, "LoiterDetect"}, {18, "LicenseDetect"}};

struct SectionField {
    const char* name;
    // Pointer to member, so one table serves both writing and reading a section.
    int32_t ALARM_TIME_SECTION::*member;
};

// The attributes of a Time element after its Week, in the order they are written.
const SectionField kSectionFields[] = {
    {"BeginHour", &ALARM_TIME_SECTION::BeginHour}, {"BeginSec", &ALARM_TIME_SECTION::BeginSec},
    {"BeginMin", &ALARM_TIME_SECTION::BeginMin},   {"EndHour", &ALARM_TIME_SECTION::EndHour},
    {"EndSec", &ALARM_TIME_SECTION::EndSec},       {"EndMin", &ALARM_TIME_SECTION::EndMin},
};

void SetInt(TiXmlElement* e, const char* name, long value)
{
    e->SetAttribute(name, std::to_string(value));
}

void SetUnsigned(TiXmlElement* e, const char* name, uint32_t value)
{
    e->SetAttribute(name, std::to_string(value));
}

long Number(const TiXmlElement* e, const char* name, long fallback)
{
    const char* text = e->Attribute(name);
    // The fallback stands in for a missing attribute alone; an attribute without a number reads as
    // 0.
    return text ? std::atol(text) : fallback;
}

uint32_t UnsignedNumber(const TiXmlElement* e, const char* name)
{
    const char* text = e->Attribute(name);
    return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0;
}

}  // namespace

XMLAlarmLink::XMLAlarmLink() = default;

XMLAlarmLink::~XMLAlarmLink()
{
    ClearDevices();
}

// Device 7 with channel -1 and type 0 gives "7:65535:0", the same key as channel 65535.
std::string XMLAlarmLink::MakeKey(uint32_t devId, int channel, int channelType)
{
    // The file holds channel and type in 16 bits (65535 is written "-1"): keys are made of those
    // 16 bits, so a record read back is found under the key it was written with.
    return std::to_string(devId) + ":" + std::to_string(static_cast<uint16_t>(channel)) + ":" +
           std::to_string(static_cast<uint16_t>(channelType));
}

const char* XMLAlarmLink::TypeElementName(uint16_t alarmType)
{
    for (const TypeName& t : kTypeOrder) {
        if (t.type == alarmType)
            return t.name;
    }
    return nullptr;
}

// The store keeps ownership. The pointer stays valid while other devices are added, and ends with
// ClearDevices or a successful Load.
AlarmLinkDevice* XMLAlarmLink::GetDevice(uint32_t devId, int channel, int channelType) const
{
    auto it = m_devices.find(MakeKey(devId, channel, channelType));
    return it == m_devices.end() ? nullptr : it->second.get();
}

AlarmLinkDevice* XMLAlarmLink::AddDevice(uint32_t devId, int channel, int channelType)
{
    // operator[] leaves a null slot for a new key; a device already there is returned with its
    // settings untouched.
    auto& slot = m_devices[MakeKey(devId, channel, channelType)];
    if (!slot)
        slot = std::make_unique<AlarmLinkDevice>(devId, static_cast<uint16_t>(channel), static_cast<uint16_t>(channelType));
    return slot.get();
}

void XMLAlarmLink::ClearDevices()
{
    m_devices.clear();
}

TiXmlElement* XMLAlarmLink::BuildConfigElement(AlarmLinkConfig& config, const char* name)
{
    // The caller owns the returned element until it links it into a tree; LinkEndChild passes
    // ownership to the parent, which deletes its children.
    auto* element = new TiXmlElement(name);
    SetInt(element, "AlarmRecord", config.AlarmRecord);
    SetInt(element, "TimeBefore", config.TimeBefore);
    SetInt(element, "TimeAfter", config.TimeAfter);
    SetInt(element, "Emap", config.Emap);
    SetInt(element, "Capture", config.Capture);
    SetInt(element, "Sound", config.Sound);
    SetInt(element, "WndCount", config.WndCount);
    SetInt(element, "Open", config.Open);
    for (int day = 0; day < AlarmLinkConfig::kDays; ++day) {
        for (int s = 0; s < AlarmLinkConfig::kSections; ++s) {
            const ALARM_TIME_SECTION& section = config.Schedule[day][s];
            // Sections that do not begin before they end are left out and their places are not
            // recorded: if sections 0 and 2 of a day are used, they are read back as 0 and 1.
            if (section.Begin() >= section.End())
                continue;
            auto* time = new TiXmlElement("Time");
            SetInt(time, "Week", day);
            for (const SectionField& field : kSectionFields)
                SetInt(time, field.name, section.*field.member);
            element->LinkEndChild(time);
        }
    }
    AlarmLinkPolicy policy;
    for (int r = config.GetFirstPolicy(policy); r == 0; r = config.GetNextPolicy(policy)) {
        auto* p = new TiXmlElement("Policy");
        SetUnsigned(p, "DevID", policy.DevID);
        SetInt(p, "Channel", policy.Channel);
        SetInt(p, "window", policy.window);
        SetInt(p, "Prepoint", policy.Prepoint);
        SetInt(p, "stayTime", policy.stayTime);
        SetUnsigned(p, "Decoder", policy.Decoder);
        // ReadConfigElement reads the same spelling; changed here alone, the value would come back
        // as 0.
        SetInt(p, "DecoderChanner", policy.DecoderChannel);
        SetInt(p, "Stream", policy.Stream);
        element->LinkEndChild(p);
    }
    return element;
}

int XMLAlarmLink::BuildDocument(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("AlarmLink");
    for (const auto& entry : m_devices) {
        AlarmLinkDevice& device = *entry.second;
        auto* deviceElement = new TiXmlElement("AlarmDevice");
        SetUnsigned(deviceElement, "DevID", device.DevID());
        // 65535 in memory is written as -1; MakeKey brings both to the same 16 bits on reading.
        SetInt(deviceElement, "Channel", static_cast<int16_t>(device.Channel()));
        SetInt(deviceElement, "ChannelType", static_cast<int16_t>(device.ChannelType()));
        for (const TypeName& t : kTypeOrder) {
            if (AlarmLinkConfig* config = device.GetConfig(t.type))
                deviceElement->LinkEndChild(BuildConfigElement(*config, t.name));
        }
        // A device without any configuration is linked too, so it is still there after a load.
        root->LinkEndChild(deviceElement);
    }
    doc.LinkEndChild(root);
    return 0;
}

int XMLAlarmLink::Save(const char* path)
{
    if (!path)
        return -101;
    TiXmlDocument doc;
    BuildDocument(doc);
    // BuildDocument returns 0 in every case, so the write is the one step that can fail here.
    return XmlFile::Save(doc, path) ? 0 : -102;
}

void XMLAlarmLink::ReadConfigElement(const TiXmlElement* e, AlarmLinkConfig& config)
{
    // The present value is its own fallback, so an attribute missing from the file leaves the
    // setting as it was.
    config.AlarmRecord = static_cast<int16_t>(Number(e, "AlarmRecord", config.AlarmRecord));
    config.TimeBefore = static_cast<int16_t>(Number(e, "TimeBefore", config.TimeBefore));
    config.TimeAfter = static_cast<int16_t>(Number(e, "TimeAfter", config.TimeAfter));
    config.Emap = static_cast<int16_t>(Number(e, "Emap", config.Emap));
    config.Capture = static_cast<int16_t>(Number(e, "Capture", config.Capture));
    config.Sound = static_cast<int16_t>(Number(e, "Sound", config.Sound));
    config.WndCount = static_cast<int32_t>(Number(e, "WndCount", config.WndCount));
    config.Open = static_cast<int16_t>(Number(e, "Open", config.Open));
    // The number of sections filled so far for each day; it gives the next free place in Schedule.
    int used[AlarmLinkConfig::kDays] = {};
    for (const TiXmlElement* t = e->FirstChildElement("Time"); t; t = t->NextSiblingElement("Time")) {
        const long day = Number(t, "Week", -1);
        // A missing Week reads as -1 and is skipped, as are sections beyond kSections, which would
        // run past the end of the day's array.
        if (day < 0 || day >= AlarmLinkConfig::kDays || used[day] >= AlarmLinkConfig::kSections)
            continue;
        ALARM_TIME_SECTION& s = config.Schedule[day][used[day]++];
        for (const SectionField& field : kSectionFields)
            s.*field.member = static_cast<int32_t>(Number(t, field.name, 0));
    }
    for (const TiXmlElement* p = e->FirstChildElement("Policy"); p; p = p->NextSiblingElement("Policy")) {
        AlarmLinkPolicy policy;
        policy.DevID = UnsignedNumber(p, "DevID");
        policy.Channel = static_cast<int16_t>(Number(p, "Channel", 0));
        policy.window = static_cast<int16_t>(Number(p, "window", 0));
        policy.Prepoint = static_cast<int16_t>(Number(p, "Prepoint", 0));
        policy.stayTime = static_cast<int32_t>(Number(p, "stayTime", 0));
        policy.Decoder = UnsignedNumber(p, "Decoder");
        policy.DecoderChannel = static_cast<int16_t>(Number(p, "DecoderChanner", 0));
        // Unlike the other policy numbers, a missing Stream reads as 2.
        policy.Stream = static_cast<int32_t>(Number(p, "Stream", 2));
        config.AddPolicy(policy);
    }
}

int XMLAlarmLink::Load(const char* path)
{
    if (!path)
        return -101;
    TiXmlDocument doc;
    if (XmlFile::Load(doc, path) != XmlFile::LoadResult::Loaded)
        return -102;
    const TiXmlElement* root = doc.FirstChildElement("AlarmLink");
    if (!root)
        return -201;
    // Filled aside, so m_devices keeps its old records until the whole file has been read.
    std::map<std::string, std::unique_ptr<AlarmLinkDevice>> loaded;
    for (const TiXmlElement* d = root->FirstChildElement("AlarmDevice"); d; d = d->NextSiblingElement("AlarmDevice")) {
        const uint32_t devId = UnsignedNumber(d, "DevID");
        // The file holds channel and type as signed 16-bit numbers.
        const int channel = static_cast<int16_t>(Number(d, "Channel", 0));
        const int channelType = static_cast<int16_t>(Number(d, "ChannelType", 0));
        auto& slot = loaded[MakeKey(devId, channel, channelType)];
        // A second AlarmDevice with the same key replaces the first with all its settings.
        slot = std::make_unique<AlarmLinkDevice>(devId, static_cast<uint16_t>(channel), static_cast<uint16_t>(channelType));
        for (const TypeName& t : kTypeOrder) {
            // The first element of each name counts; a repeated one is ignored.
            if (const TiXmlElement* c = d->FirstChildElement(t.name))
                ReadConfigElement(c, *slot->AddConfig(t.type));
        }
    }
    m_devices = std::move(loaded);
    return 0;
}

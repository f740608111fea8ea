/*
 * Turns device records into an XML document and back. Writing builds the whole document in memory
 * and saves it as the last step, so a record that cannot be enciphered stops the run before the
 * save. Reading goes over the elements twice, first to count and measure them, then to convert
 * them, so the result list is filled just when the whole file has passed. Numbers and texts go
 * through small helpers that settle what a missing attribute means.
 */
#include "CDeviceListFile.h"

#include <filesystem>

#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/CInitLanguage.h"
#include "app/PasswordCipher.h"
#include "store/TextField.h"
#include "store/XmlFile.h"

namespace {

// The attributes that ReadDevice takes as text. A text attribute added there belongs here too, or
// its length goes unchecked.
const char* const kTextAttributes[] = {"szMac", "szDevName", "szDevIP", "szUserName", "szPassWord"};

// A missing attribute gives -1, while one that is present without digits gives 0 through ParseInt.
int32_t IntAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text ? CDeviceListFile::ParseInt(text) : -1;
}

void TextAttribute(const TiXmlElement& element, const char* name, char* field, size_t size)
{
    const char* text = element.Attribute(name);
    store::CopyTextField(field, size, text ? text : "");
}

// Measures the raw attribute in bytes, before any copying or deciphering; exactly 4096 bytes still
// pass and 4097 do not.
bool HoldsOverlongText(const TiXmlElement& element)
{
    for (const char* name : kTextAttributes)
        if (const char* text = element.Attribute(name))
            if (std::strlen(text) > CDeviceListFile::kMaxAttributeBytes)
                return true;
    return false;
}

DEVICE_INFO ReadDevice(const TiXmlElement& element)
{
    DEVICE_INFO device;
    device.bIp = IntAttribute(element, "Model");
    device.DevFac = IntAttribute(element, "devcFac");
    device.DevType = IntAttribute(element, "devcType");
    device.Port = IntAttribute(element, "dwPort");
    device.NetMode = IntAttribute(element, "NetMode");
    TextAttribute(element, "szMac", device.MAC, sizeof device.MAC);
    TextAttribute(element, "szDevName", device.DevName, sizeof device.DevName);
    TextAttribute(element, "szDevIP", device.Adress, sizeof device.Adress);
    TextAttribute(element, "szUserName", device.UserName, sizeof device.UserName);
    const char* cipher = element.Attribute("szPassWord");
    char plain[kMaxCipherHexDigits / 2 + 1] = {};
    // The user name takes part in the deciphering, so it must have been read into the record
    // before this. The size passed is one less than the buffer, which keeps the last byte as
    // terminator. If the cipher is missing or cannot be deciphered, the password is left as the
    // new record had it and the device is still imported.
    if (cipher && DecryptPassword(cipher, plain, device.UserName, sizeof plain - 1))
        store::CopyTextField(device.PassWord, plain);
    device.OrgID = 0;
    return device;
}

}  // namespace

int32_t CDeviceListFile::ParseInt(const char* text)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a good number into 0.
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE)
        return 0;
    // Keeps the low 32 bits: 4294967295 becomes 0xFFFFFFFF and so -1, and 4294967296 becomes 0.
    // Numbers beyond 64 bits have already been answered with 0 above.
    return int32_t(uint32_t(uint64_t(value)));
}

CDeviceListFile::WriteResult CDeviceListFile::Write(const std::vector<DEVICE_INFO>& devices, const std::string& path,
                                                    QString* device)
{
    TiXmlDocument doc;
    // Linked nodes belong to the document, which frees them on each return, the early ones
    // included.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* list = new TiXmlElement("DeviceList");
    doc.LinkEndChild(list);
    for (const DEVICE_INFO& one : devices) {
        const std::string user = store::FieldText(one.UserName), password = store::FieldText(one.PassWord);
        // The reader deciphers no more than this; a longer text would come back empty.
        if (EncipheredHexLength(user.size() + password.size()) > kMaxCipherHexDigits) {
            *device = QString::fromUtf8(store::FieldText(one.DevName).c_str());
            // A device without a name is reported by its address, so that the message can still
            // point to it.
            if (device->isEmpty())
                *device = QString::fromUtf8(store::FieldText(one.Adress).c_str());
            return WriteResult::PasswordTooLong;
        }
        // Sized to the exact cipher length, because the string's own buffer is written to and its
        // size is passed as the limit.
        std::string cipher(EncipheredHexLength(user.size() + password.size()), '\0');
        if (!EncryptPassword(password.c_str(), &cipher[0], user.c_str(), cipher.size()))
            return WriteResult::NotWritten;
        auto* element = new TiXmlElement("Device");
        element->SetAttribute("Model", one.bIp);
        element->SetAttribute("devcFac", one.DevFac);
        element->SetAttribute("devcType", one.DevType);
        element->SetAttribute("szMac", store::FieldText(one.MAC));
        element->SetAttribute("szDevName", store::FieldText(one.DevName));
        element->SetAttribute("szDevIP", store::FieldText(one.Adress));
        // Written unsigned, so a port of -1 goes out as 4294967295, which ParseInt turns back into
        // -1.
        element->SetAttribute("dwPort", std::to_string(uint32_t(one.Port)));
        element->SetAttribute("szUserName", user);
        element->SetAttribute("szPassWord", cipher);
        element->SetAttribute("NetMode", one.NetMode);
        list->LinkEndChild(element);
    }
    return XmlFile::Save(doc, path) ? WriteResult::Written : WriteResult::NotWritten;
}

CDeviceListFile::ReadResult CDeviceListFile::Read(const std::string& path, std::vector<DEVICE_INFO>* devices)
{
    devices->clear();
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(path, error))
        return ReadResult::Missing;
    TiXmlDocument doc;
    if (XmlFile::Load(doc, path) != XmlFile::LoadResult::Loaded)
        return ReadResult::Unreadable;
    const TiXmlElement* list = doc.FirstChildElement("DeviceList");
    if (!list)
        return ReadResult::NoDeviceList;
    size_t count = 0;
    for (const TiXmlElement* e = list->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
        // Counted before the comparison, so 20000 devices pass and the 20001st ends the reading.
        if (++count > kMaxDevices)
            return ReadResult::TooManyDevices;
        if (HoldsOverlongText(*e))
            return ReadResult::TextTooLong;
    }
    if (count == 0)
        return ReadResult::NoDevice;
    devices->reserve(count);
    for (const TiXmlElement* e = list->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device"))
        devices->push_back(ReadDevice(*e));
    return ReadResult::Read;
}

const char* CDeviceListFile::RefusalKey(ReadResult result)
{
    // The six refusals have their own texts; the default is left for Read, which is no refusal.
    switch (result) {
    case ReadResult::TooManyDevices:
        return LANGKEY("Device.The device list file holds more devices than can be imported!");
    case ReadResult::TextTooLong:
        return LANGKEY("Device.The device list file holds a text far longer than its field!");
    case ReadResult::Missing:
        return LANGKEY("Device.The device list file does not exist!");
    case ReadResult::Unreadable:
        return LANGKEY("Device.The device list file cannot be read!");
    case ReadResult::NoDeviceList:
        return LANGKEY("Device.The file holds no device list!");
    case ReadResult::NoDevice:
        return LANGKEY("Device.The device list file lists no device!");
    default:
        return LANGKEY("Device.Failed to import device config filr!");
    }
}

/*
 * Finds the largest device id named in a fixed list of XML files. Highest goes through kPlaces,
 * loads each file it names and has HighestIn search the whole element tree for the wanted element
 * and attribute. A file that cannot be loaded counts as naming no id.
 */
#include "store/StoredDeviceIds.h"

#include "store/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct IdPlace {
    const char* file;
    const char* element;
    const char* attribute;   // a device id, or "<device id>:<channel>"
};

const IdPlace kPlaces[] = {
    {"alarmlink.xml", "AlarmDevice", "DevID"}, {"alarmlink.xml", "Policy", "DevID"},
    {"userinfo.xml", "chnl", "id"},            {"roleinfo.xml", "chnl", "id"},
    {"viewinfo.xml", "Wnd", "DevID"},          {"tourplan.xml", "Channel", "id"},
    {"backup.xml", "Channel", "DevID"},
};

int32_t LeadingId(const char* text)
{
    // strtoll stops at the colon, so "12:3" gives 12; text without a leading number gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    // INT32_MAX itself is refused, so the highest id plus one still fits.
    return value > 0 && value < INT32_MAX ? static_cast<int32_t>(value) : 0;
}

int32_t HighestIn(const TiXmlElement* e, const char* element, const char* attribute)
{
    int32_t highest = 0;
    if (std::strcmp(e->Value(), element) == 0)
        if (const char* text = e->Attribute(attribute))
            highest = LeadingId(text);
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        highest = std::max(highest, HighestIn(c, element, attribute));
    return highest;
}

}  // namespace

int32_t StoredDeviceIds::Highest(const std::string& orgFolder)
{
    if (orgFolder.empty())
        return 0;
    int32_t highest = 0;
    std::string loadedFile;
    TiXmlDocument doc;
    bool loaded = false;
    for (const IdPlace& place : kPlaces) {
        // Rows of one file stand together in kPlaces, so alarmlink.xml is parsed once for its two
        // rows.
        if (loadedFile != place.file) {
            loadedFile = place.file;
            loaded = XmlFile::Load(doc, orgFolder + "/" + place.file) == XmlFile::LoadResult::Loaded;
        }
        if (!loaded)
            continue;
        for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement())
            highest = std::max(highest, HighestIn(e, place.element, place.attribute));
    }
    return highest;
}

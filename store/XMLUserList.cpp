/*
 * Reads the users of a file into a map keyed by UserID and takes the id counter from GlobalID,
 * stopping at the first element that lacks a needed attribute.
 */
#include "store/XMLUserList.h"

#include "store/TextField.h"
#include "store/XmlFile.h"

#include <tinyxml.h>

#include <cstdlib>

int XMLUserList::LoadFile(const std::string& path)
{
    if (path.empty())
        return -101;
    TiXmlDocument doc;
    if (XmlFile::Load(doc, path) != XmlFile::LoadResult::Loaded)
        return -102;
    // Reached only after the file has parsed, so an unreadable file leaves the earlier list in
    // place. Later errors keep the users read up to then.
    m_entries.clear();
    TiXmlElement* root = doc.FirstChildElement("Userinfo");
    if (!root)
        return -201;
    if (TiXmlElement* global = root->FirstChildElement("GlobalID")) {
        const char* id = global->Attribute("ID");
        if (!id)
            return -401;
        m_nextId = static_cast<uint32_t>(std::atoi(id));
    }
    for (TiXmlElement* user = root->FirstChildElement("User"); user; user = user->NextSiblingElement("User")) {
        const char* id = user->Attribute("UserID");
        if (!id)
            return -401;
        const char* name = user->Attribute("UserName");
        if (!name)
            return -402;
        USER_NAME_INFO entry;
        entry.UserID = static_cast<uint32_t>(std::atoi(id));
        store::CopyTextField(entry.UserName, name);
        // A repeated UserID replaces the earlier entry.
        m_entries[entry.UserID] = entry;
    }
    return 0;
}

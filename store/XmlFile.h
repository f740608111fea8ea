#pragma once
// Loading and saving whole TinyXML documents. A save prints to a temporary file beside the target
// and renames it into place, so a failed write never leaves a half-written file.

#include <tinyxml.h>

#include <string>

class XmlFile {
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    static LoadResult Load(TiXmlDocument& doc, const std::string& path);
    static bool Save(TiXmlDocument& doc, const std::string& path);
    static bool Exists(const std::string& path);
};

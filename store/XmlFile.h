#pragma once
// Loading and saving whole TinyXML documents, for every XML file of the client. A save prints to a
// temporary file beside the target and renames it into place, so a failed write never leaves a
// half-written file.

#include <tinyxml.h>

#include <string>

class XmlFile {
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    // A path that is not a regular file (a folder, say) is Damaged before TinyXML sees it: it would
    // try to read a folder as one huge file.
    static LoadResult Load(TiXmlDocument& doc, const std::string& path,
                           TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
    static bool Save(const TiXmlDocument& doc, const std::string& path);
    static bool Exists(const std::string& path);
};

#pragma once
// Loads and writes the TinyXML documents of the member stores.
// Writes go whole to a temporary file beside the target, which is flushed to disk and then renamed
// over the target, so a crash or a full disk never leaves a half-written store. The printed bytes
// are TinyXML's own.

#include <string>

class TiXmlDocument;

class CXmlFile
{
public:
    // True when `path` names a regular file that parses as XML. Folders and other special files are
    // refused before TinyXML sees them (it would try to read a folder as one huge file).
    static bool Load(TiXmlDocument& document, const std::string& path);

    // True when the document is in place at `path`; on failure the old file is left untouched.
    static bool Save(const TiXmlDocument& document, const std::string& path);

    // True when a file exists at `path` and holds at least one byte: such a file is never replaced
    // by an empty skeleton just because it cannot be parsed.
    static bool HoldsData(const std::string& path);
};

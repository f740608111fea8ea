#pragma once
// Loads and writes the TinyXML documents of the member stores.
// Writes go whole to a temporary file beside the target, which is flushed to disk and then renamed
// over the target, so a crash or a full disk never leaves a half-written store. The printed bytes
// are TinyXML's own.

#include <string>
#include <sys/types.h>

class TiXmlDocument;

class CXmlFile
{
public:
    // True when `path` names a regular file that parses as UTF-8 XML. Folders and other special
    // files are refused before TinyXML sees them (it would try to read a folder as one huge file).
    static bool Load(TiXmlDocument& document, const std::string& path);

    // True when the document is in place at `path`; on failure the old file is left untouched. An
    // existing file keeps its mode; a new one gets `newFileMode`. Without a path (no organisation
    // folder) nothing is written and that is reported.
    static bool Save(const TiXmlDocument& document, const std::string& path, mode_t newFileMode = 0666);

    // True when something is at `path` that a save would lose: a file that holds at least one byte,
    // or a folder or other special file. Such a thing is never replaced just because it cannot be
    // parsed.
    static bool HoldsData(const std::string& path);
};

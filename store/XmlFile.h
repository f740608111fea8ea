#pragma once
// Loading and saving whole TinyXML documents, for every XML file of the client. A save prints to a
// temporary file beside the target, renames it into place and syncs the folder, so a failed write
// never leaves a half-written file and a finished one survives a power cut.

#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>

class XmlFile {
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    // TinyXML parses and frees a document by recursion, one level per nested element; elements
    // nested this deep are refused before they can overflow the stack. Our files nest a few levels.
    static constexpr int kMaxNesting = 256;

    // Missing: no file, or an empty one (it holds nothing to lose). Damaged: anything else that
    // does not parse, text that is not UTF-8, elements nested kMaxNesting deep or deeper, or a path
    // that is not a regular file (TinyXML would try to read a folder as one huge file).
    static LoadResult Load(TiXmlDocument& doc, const std::string& path,
                           TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
    // An existing file keeps its mode; a new one gets `newFileMode` (narrowed by the umask).
    static bool Save(const TiXmlDocument& doc, const std::string& path, mode_t newFileMode = 0666);
    // The same safe save for a file printed piece by piece (one too large to hold as a document):
    // `print` writes the whole text and returns false to give up; the old file stays then.
    static bool SaveWith(const std::string& path, const std::function<bool(FILE*)>& print, mode_t newFileMode = 0666);
    // True when something is at `path` that a save would replace and lose: a non-empty file, or
    // anything that is not a regular file.
    static bool HoldsData(const std::string& path);
    // Removes the temporary files that saves of processes no longer running left in `folder`.
    // Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& folder);
    static bool IsUtf8(const std::string& bytes);
};

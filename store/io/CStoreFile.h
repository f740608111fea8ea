#pragma once
// The file of a member store that rebuilds its document from its records at every save (tour plans,
// backup settings, backup schedule). Such a save would drop whatever the records could not hold,
// so a file that exists but cannot be read whole is kept: it is reported, and every save is refused
// until a later load reads it. A missing or empty file holds nothing to lose.

#include <cstddef>
#include <functional>
#include <string>

class TiXmlDocument;

class CStoreFile
{
public:
    // True when the document holds the file to read records from. False when there is no file (a
    // save may create it) or when the file is damaged, then kept and reported.
    bool Load(TiXmlDocument& document, const std::string& path);
    // The file parsed but its records could not all be read: it is kept and reported.
    void Keep(const std::string& path, const std::string& why);
    // True when a save may write `path`; otherwise the reason is reported.
    bool MaySave(const std::string& path) const;

    // The load and save of a store whose path lives in a fixed field: a path the field cannot hold is
    // refused (a cut path would name another file). Both answer an XML_STORE_ result.
    int LoadRecords(char* pathField, std::size_t fieldSize, const char* path, const std::function<void()>& clear,
                    const std::function<int(TiXmlDocument&)>& read);
    int SaveRecords(const char* path, const char* fileName, const std::function<void(TiXmlDocument&)>& write);

    // The message for a save without a place to save to.
    static void ReportNoFolder(const std::string& what);

private:
    bool m_kept = false;
};

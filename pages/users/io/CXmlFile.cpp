#include "CXmlFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

bool CXmlFile::Load(TiXmlDocument& document, const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    try {
        return document.LoadFile(path.c_str(), TIXML_ENCODING_UTF8);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CXmlFile::Save(const TiXmlDocument& document, const std::string& path)
{
    if (path.empty())
        return false;
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = document.SaveFile(file);
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    written = (std::fclose(file) == 0) && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

bool CXmlFile::HoldsData(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

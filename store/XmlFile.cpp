#include "store/XmlFile.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool XmlFile::Exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

XmlFile::LoadResult XmlFile::Load(TiXmlDocument& doc, const std::string& path)
{
    if (!Exists(path))
        return LoadResult::Missing;
    doc.Clear();
    if (!doc.LoadFile(path.c_str(), TIXML_ENCODING_UNKNOWN))
        return LoadResult::Damaged;
    return LoadResult::Loaded;
}

bool XmlFile::Save(TiXmlDocument& doc, const std::string& path)
{
    if (path.empty())
        return false;
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(++counter);
    FILE* fp = std::fopen(temp.c_str(), "w");
    if (!fp)
        return false;
    const bool printed = doc.SaveFile(fp);
    bool ok = printed && std::fflush(fp) == 0 && ::fsync(::fileno(fp)) == 0;
    ok = (std::fclose(fp) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

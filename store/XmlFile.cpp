#include "store/XmlFile.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

bool XmlFile::Exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

XmlFile::LoadResult XmlFile::Load(TiXmlDocument& doc, const std::string& path, TiXmlEncoding encoding)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return LoadResult::Missing;
    if (!S_ISREG(st.st_mode))
        return LoadResult::Damaged;
    doc.Clear();
    try {
        return doc.LoadFile(path.c_str(), encoding) ? LoadResult::Loaded : LoadResult::Damaged;
    } catch (const std::bad_alloc&) {
        return LoadResult::Damaged;
    }
}

bool XmlFile::Save(const TiXmlDocument& doc, const std::string& path)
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

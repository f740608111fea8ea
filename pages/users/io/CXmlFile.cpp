/*
 * Passes the stores' XML reading and writing on to XmlFile, fixing the encoding to UTF-8 on load
 * and reducing the load result to success or failure.
 */
#include "CXmlFile.h"

#include "store/XmlFile.h"

#include <sys/stat.h>

bool CXmlFile::Load(TiXmlDocument& document, const std::string& path)
{
    return XmlFile::Load(document, path, TIXML_ENCODING_UTF8) == XmlFile::LoadResult::Loaded;
}

bool CXmlFile::Save(const TiXmlDocument& document, const std::string& path)
{
    return XmlFile::Save(document, path);
}

bool CXmlFile::HoldsData(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

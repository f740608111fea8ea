/*
 * Forwards to XmlFile with UTF-8 fixed as the encoding, reduces its load results to true or false,
 * and itself refuses and reports a save without a path.
 */
#include "CXmlFile.h"

#include "CStoreFile.h"
#include "store/XmlFile.h"

bool CXmlFile::Load(TiXmlDocument& document, const std::string& path)
{
    return XmlFile::Load(document, path, TIXML_ENCODING_UTF8) == XmlFile::LoadResult::Loaded;
}

bool CXmlFile::Save(const TiXmlDocument& document, const std::string& path, mode_t newFileMode)
{
    if (path.empty()) {
        CStoreFile::ReportNoFolder("the change");
        return false;
    }
    return XmlFile::Save(document, path, newFileMode);
}

bool CXmlFile::HoldsData(const std::string& path)
{
    return XmlFile::HoldsData(path);
}

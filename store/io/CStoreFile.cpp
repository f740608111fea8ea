/*
 * Stands between a store's records and its file, and remembers in m_kept whether the last load
 * left something a save would destroy. LoadRecords sets that state through Load and Keep, and
 * SaveRecords consults it through MaySave before building a document. The stores supply the
 * clearing, reading and writing as callbacks.
 */
#include "CStoreFile.h"

#include "CStoreReport.h"
#include "CXmlFile.h"
#include "Utf8Field.h"
#include "XmlStoreResult.h"

#include <tinyxml.h>

#include <cstring>

bool CStoreFile::Load(TiXmlDocument& document, const std::string& path)
{
    // Each load decides afresh, so a repaired file can be saved again.
    m_kept = false;
    if (CXmlFile::Load(document, path))
        return true;
    if (CXmlFile::HoldsData(path))
        Keep(path, "it cannot be read");
    return false;
}

void CStoreFile::Keep(const std::string& path, const std::string& why)
{
    m_kept = true;
    CStoreReport::Report(QStringLiteral("%1: %2. The file is kept as it is and changes are not saved until it is "
                                        "repaired.")
                             .arg(QString::fromStdString(path), QString::fromStdString(why)));
}

bool CStoreFile::MaySave(const std::string& path) const
{
    if (path.empty()) {
        ReportNoFolder("the change");
        return false;
    }
    if (m_kept) {
        CStoreReport::Report(
            QStringLiteral("%1 is damaged and kept as it is: the change is not saved.").arg(QString::fromStdString(path)));
        return false;
    }
    return true;
}

void CStoreFile::ReportNoFolder(const std::string& what)
{
    CStoreReport::Report(QStringLiteral("There is no organisation folder: %1 is not saved.").arg(QString::fromStdString(what)));
}

int CStoreFile::LoadRecords(char* pathField, std::size_t fieldSize, const char* path, const std::function<void()>& clear,
                            const std::function<int(TiXmlDocument&)>& read)
{
    // Tested before clear(), so a refused path leaves the old records and path in place.
    if (!path || std::strlen(path) >= fieldSize)
        return XML_STORE_INVALID_PARAM;
    clear();
    Utf8Field::Copy(pathField, fieldSize, path);

    TiXmlDocument document;
    if (!Load(document, pathField))
        return XML_STORE_FILE_FAILED;
    const int result = read(document);
    // Records read before the failure stay in memory, but the incomplete set must not replace the
    // file.
    if (result != XML_STORE_OK)
        Keep(pathField, "not every record can be read");
    return result;
}

int CStoreFile::SaveRecords(const char* path, const char* fileName, const std::function<void(TiXmlDocument&)>& write)
{
    // Asked before MaySave so that this case gets its own result code and the report names the
    // file.
    if (path[0] == 0) {
        ReportNoFolder(fileName);
        return XML_STORE_INVALID_PARAM;
    }
    if (!MaySave(path))
        return XML_STORE_FILE_FAILED;
    TiXmlDocument document;
    write(document);
    return CXmlFile::Save(document, path) ? XML_STORE_OK : XML_STORE_FILE_FAILED;
}

/*
 * Keeps a damaged store file from being overwritten: Load marks a file that holds data but does
 * not parse as kept and reports it, and MaySave then refuses until a later Load starts afresh, so
 * a caller has to ask MaySave before it writes.
 */
#include "CStoreFile.h"

#include "CStoreReport.h"
#include "CXmlFile.h"

#include <tinyxml.h>

bool CStoreFile::Load(TiXmlDocument& document, const std::string& path)
{
    m_kept = false;
    if (CXmlFile::Load(document, path))
        return true;
    // A missing or empty file also fails to load but sets no mark, so a new store can still be
    // saved.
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

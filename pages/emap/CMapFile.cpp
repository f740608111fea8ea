/*
 * Finds, reads and writes the XML data file and gives its readers a common way to look at
 * attributes. Load either fills the document from disk or builds the skeleton, and the store file
 * member it loads through later decides whether Save may write. Load and Save must therefore go
 * through the same object.
 */
#include "CMapFile.h"

#include <QDir>

#include <climits>
#include <cstdlib>

#include "app/CGlobalContext.h"
#include "CXmlFile.h"

QString CMapFile::MapsFolder()
{
    const QString org = CGlobalContext::GetInstance()->OrgPath;
    return org.isEmpty() ? QString() : org + QStringLiteral("/maps/");
}

QString CMapFile::MapsPath(const QString& fileName)
{
    const QString folder = MapsFolder();
    return folder.isEmpty() ? QString() : folder + fileName;
}

std::string CMapFile::FilePath()
{
    return MapsPath(QStringLiteral("map.info")).toUtf8().toStdString();
}

bool CMapFile::Load(TiXmlDocument& doc)
{
    // Clearing deletes the old elements, so pointers into the document are invalid after a load.
    doc.Clear();
    const std::string path = FilePath();
    m_kept = false;
    if (!path.empty()) {
        if (m_file.Load(doc, path)) {
            // A file that parses but has no root element also gets the skeleton, without counting
            // as kept.
            if (doc.FirstChildElement())
                return true;
        } else {
            m_kept = CXmlFile::HoldsData(path);   // reported by the load
        }
    }
    BuildSkeleton(doc);
    return false;
}

bool CMapFile::Save(const TiXmlDocument& doc) const
{
    const std::string path = FilePath();
    if (!m_file.MaySave(path))
        return false;
    return CXmlFile::Save(doc, path);
}

void CMapFile::BuildSkeleton(TiXmlDocument& doc)
{
    doc.Clear();
    auto* root = new TiXmlElement("EMAPDATA");
    auto* globalId = new TiXmlElement("GlobalID");
    globalId->SetAttribute("id", kFirstGlobalId);
    root->LinkEndChild(globalId);
    root->LinkEndChild(new TiXmlElement("IMGINFO"));
    root->LinkEndChild(new TiXmlElement("MAPINFO"));
    doc.LinkEndChild(root);
}

TiXmlElement* CMapFile::Section(TiXmlDocument& doc, const char* name)
{
    TiXmlElement* root = doc.FirstChildElement();
    return root ? root->FirstChildElement(name) : nullptr;
}

TiXmlElement* CMapFile::FindById(TiXmlElement* list, int id)
{
    if (!list)
        return nullptr;
    // Has comes first because a missing id would read as 0 and match a search for 0.
    for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
        if (Has(e, "id") && Int(e, "id") == id)
            return e;
    return nullptr;
}

int CMapFile::Int(const TiXmlElement* element, const char* name, int missing)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return missing;
    const long value = std::strtol(text, nullptr, 10);
    // strtol saturates at the range of long, so the clamp works whatever the width of long:
    // 3000000000 gives INT_MAX.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

bool CMapFile::Has(const TiXmlElement* element, const char* name)
{
    return element && element->Attribute(name) != nullptr;
}

QString CMapFile::Text(const TiXmlElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

int CMapFile::Key(const TiXmlElement* element)
{
    // Missing attributes count as 0. For example, id 10001, channelType 1 and channel 3 give
    // 10241024 + 512 + 3 = 10241539.
    return Key(Int(element, "id"), Int(element, "channelType"), Int(element, "channel"));
}

/*
 * Reads, searches and rewrites the XML account files on behalf of the user and role classes. A
 * caller loads a file into its own TiXmlDocument, gets an element from one of the find functions,
 * changes it and saves the whole document. The element pointers handed out belong to that
 * document, so it must outlive them. Nothing is kept here between calls; a change that is not
 * saved is lost with the document.
 */
#include "CAccountXml.h"

#include "CStoreReport.h"
#include "CXmlFile.h"
#include "platform/Platform.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <map>

// Parsing is tried first, and the file's content is looked at when that fails. Callers answer
// Missing by writing a fresh skeleton, so a file with unreadable data must come back as Damaged or
// its accounts would be overwritten.
CAccountXml::LoadResult CAccountXml::Load(TiXmlDocument& document, const QString& path)
{
    const std::string file = path.toUtf8().toStdString();
    if (CXmlFile::Load(document, file))
        return LoadResult::Loaded;
    return CXmlFile::HoldsData(file) ? LoadResult::Damaged : LoadResult::Missing;
}

bool CAccountXml::Save(const TiXmlDocument& document, const QString& path)
{
    // Account files hold password hashes and rights: a new one is for its owner only.
    return CXmlFile::Save(document, path.toUtf8().toStdString(), 0600);
}

// The message comes as a function so that its text is built when the file proves damaged and not
// before.
QString CAccountXml::FileProblem(const QString& path, QString (*damagedMessage)())
{
    TiXmlDocument document;
    return Load(document, path) == LoadResult::Damaged ? damagedMessage() : QString();
}

// MaxID starts at 0, so the first NextId gives "1", the lowest id that RecordsById accepts.
// LinkEndChild hands the new nodes to the document, which deletes them.
void CAccountXml::BuildSkeleton(TiXmlDocument& document, const char* root, const char* list)
{
    document.Clear();
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* rootElement = new TiXmlElement(root);
    auto* maxId = new TiXmlElement("MaxID");
    maxId->SetAttribute("value", "0");
    rootElement->LinkEndChild(maxId);
    rootElement->LinkEndChild(new TiXmlElement(list));
    document.LinkEndChild(rootElement);
}

// The returned list lies inside the caller's document. The caller adds its record there and then
// has to save the document itself.
TiXmlElement* CAccountXml::OpenListForAdding(TiXmlDocument& document, const QString& path, const char* root,
                                             const char* list, QString (*damagedMessage)())
{
    const LoadResult loaded = Load(document, path);
    if (loaded == LoadResult::Damaged) {
        CStoreReport::Report(damagedMessage());
        return nullptr;
    }
    if (loaded == LoadResult::Missing) {
        BuildSkeleton(document, root, list);
        Save(document, path);
    }
    // The list must be a direct child of the root; one nested deeper is not found.
    TiXmlElement* listElement = document.RootElement() ? document.RootElement()->FirstChildElement(list) : nullptr;
    if (!listElement)
        Save(document, path);
    return listElement;
}

void CAccountXml::RemoveRecord(const QString& path, const char* element, const char* attribute, const QString& value)
{
    TiXmlDocument document;
    if (Load(document, path) != LoadResult::Loaded)
        return;
    TiXmlElement* record = FindRecord(document, element, attribute, value);
    if (!record)
        return;
    // RemoveChild deletes the element as well as unlinking it, so the record pointer must not be
    // used afterwards.
    record->Parent()->RemoveChild(record);
    Save(document, path);
}

// Works by recursion: a node with another name passes the search on to its children, a node with
// the right name decides for itself. With User "a" holding a nested User "b", a search for "b"
// rejects "a" without looking inside and goes on with the next sibling.
TiXmlElement* CAccountXml::FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value)
{
    if (!start)
        return nullptr;
    TiXmlElement* self = start->ToElement();
    // A document node is no element, so a search started from it goes down to its children here.
    if (!self || std::strcmp(start->Value(), element) != 0) {
        for (TiXmlNode* child = start->FirstChild(); child; child = child->NextSibling())
            if (TiXmlElement* found = FindElement(child, element, attribute, value))
                return found;
        return nullptr;
    }
    // A null or empty attribute name or value drops the condition, and the first element of that
    // name is the result. The MaxID lookups rely on this.
    if (!attribute || !*attribute || !value || !*value)
        return self;
    const char* own = self->Attribute(attribute);
    return own && std::strcmp(own, value) == 0 ? self : nullptr;
}

TiXmlElement* CAccountXml::FindRecord(TiXmlDocument& document, const char* element, const char* attribute,
                                      const QString& value)
{
    TiXmlElement* root = document.RootElement();
    if (!root)
        return nullptr;
    // The converted text needs a variable of its own because its c_str() is used throughout the
    // loop.
    const std::string text = Utf8(value);
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        if (TiXmlElement* found = FindElement(child, element, attribute, text.c_str()))
            return found;
    return nullptr;
}

// A null element is accepted, so the result of FindRecord can be passed on unchecked. An unknown
// record and an absent attribute both give an empty text.
QString CAccountXml::Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

std::string CAccountXml::Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

void CAccountXml::WriteChannelRights(TiXmlElement* record, const QMap<QString, QString>& rights)
{
    // Clear deletes the children and leaves the attributes, which matters because the callers set
    // the attributes first. An empty map leaves the record without children.
    record->Clear();
    for (auto it = rights.constBegin(); it != rights.constEnd(); ++it) {
        auto* channel = new TiXmlElement("chnl");
        channel->SetAttribute("id", Utf8(it.key()));
        channel->SetAttribute("right", Utf8(it.value()));
        record->LinkEndChild(channel);
    }
}

void CAccountXml::ReadChannelRights(const TiXmlElement* record, QMap<QString, QString>& rights, bool trace)
{
    // Child elements are taken whatever their name; one without an id goes into the map under the
    // empty key.
    for (const TiXmlElement* child = record->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const QString id = Attribute(child, "id");
        const QString right = Attribute(child, "right");
        if (trace) {
            platform::OutputDebugString("id" + Utf8(id));
            platform::OutputDebugString("right" + Utf8(right));
        }
        rights.insert(id, right);
    }
}

long long CAccountXml::MaxId(TiXmlDocument& document)
{
    TiXmlElement* maxId = FindElement(document.RootElement(), "MaxID", "", "");
    const char* value = maxId ? maxId->Attribute("value") : nullptr;
    // strtoll takes the leading digits, so "12x" counts as 12 and a text without digits as 0.
    return value ? std::strtoll(value, nullptr, 10) : 0;
}

// With MaxID at 7 this returns "8" and leaves 8 in the document. The file still says 7 until the
// caller saves, so the new record and the raised counter should go out in the same save.
QString CAccountXml::NextId(TiXmlDocument& document)
{
    TiXmlElement* maxId = FindElement(document.RootElement(), "MaxID", "", "");
    const char* value = maxId ? maxId->Attribute("value") : nullptr;
    if (!value)
        return QStringLiteral("0");
    const QString id = QString::number(std::strtoll(value, nullptr, 10) + 1);
    maxId->SetAttribute("value", Utf8(id));
    return id;
}

namespace {

// Every element of that name reachable from `node` without entering another one of that name,
// in document order: the elements that the lookup rule can find.
void CollectRecords(TiXmlNode* node, const char* element, std::vector<TiXmlElement*>& found)
{
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        TiXmlElement* e = child->ToElement();
        if (!e)
            continue;
        if (std::strcmp(e->Value(), element) == 0)
            found.push_back(e);
        else
            CollectRecords(e, element, found);
    }
}

}  // namespace

// With MaxID 5 and the ids "3", "1", "03", "9", "3" in document order, the result is record 1
// followed by the first record 3: "03" is not the exact text of 3, and 9 lies above MaxID.
std::vector<TiXmlElement*> CAccountXml::RecordsById(TiXmlDocument& document, const char* element)
{
    std::vector<TiXmlElement*> records;
    TiXmlElement* root = document.RootElement();
    if (!root)
        return records;
    const long long maxId = MaxId(document);
    std::vector<TiXmlElement*> candidates;
    CollectRecords(root, element, candidates);
    // Numeric keys put id 2 before id 10, which text keys would not.
    std::map<long long, TiXmlElement*> byId;
    for (TiXmlElement* candidate : candidates) {
        const QString text = Attribute(candidate, "id");
        bool ok = false;
        const long long id = text.toLongLong(&ok);
        // Only the exact decimal text of an id is found, as a lookup by "id" would.
        if (ok && id >= 1 && id <= maxId && QString::number(id) == text)
            byId.emplace(id, candidate);   // the first in document order stays
    }
    for (const auto& entry : byId)
        records.push_back(entry.second);
    return records;
}

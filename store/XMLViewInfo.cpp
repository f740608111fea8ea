/*
 * Stores saved views and their groups in an XML file that is opened anew for each operation. A
 * ViewFile loads the whole document, the operation searches or edits it, and Write saves it whole;
 * without Write an edit is lost with the object. Groups lie under ViewGroud and views under View,
 * linked only by the Groudid attribute. Both take their ids from the one MaxID counter.
 */
#include "store/XMLViewInfo.h"

#include "store/StoreEnvironment.h"
#include "store/XmlFile.h"

#include "CStoreFile.h"
#include "CStoreReport.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>

namespace {

// Ties an attribute name to a QString member, so that AddView and ReadView share one table. A new
// window attribute needs only a new row to be both written and read.
struct WndAttribute {
    const char* name;
    QString SAVED_VIEW_WND::*field;
};

// The attributes of a Wnd element, in the order they are written.
const WndAttribute kWndAttributes[] = {
    {"WndNo", &SAVED_VIEW_WND::WndNo},           {"RealPlayType", &SAVED_VIEW_WND::RealPlayType},
    {"DevID", &SAVED_VIEW_WND::DevID},           {"ChannelNo", &SAVED_VIEW_WND::ChannelNo},
    {"PlayStatus", &SAVED_VIEW_WND::PlayStatus}, {"ShowType", &SAVED_VIEW_WND::ShowType},
    {"NerverFocus", &SAVED_VIEW_WND::NerverFocus},
};

// The path is converted to the local 8-bit encoding, whereas the texts inside the document are
// converted to UTF-8 by Utf8.
std::string PathText()
{
    return StoreEnvironment::ViewInfoPath().toLocal8Bit().toStdString();
}

// Clears first because the document may hold the remains of a failed load. All three containers
// are created, since AddGroup and AddView fail when theirs or MaxID is absent.
void BuildDefault(TiXmlDocument& doc)
{
    doc.Clear();
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement("ViewInfo");
    auto* maxId = new TiXmlElement("MaxID");
    maxId->SetAttribute("value", "0");
    root->LinkEndChild(maxId);
    root->LinkEndChild(new TiXmlElement("ViewGroud"));
    root->LinkEndChild(new TiXmlElement("View"));
    doc.LinkEndChild(root);
}

// One opened viewinfo.xml. `writable` is false when the file on disk is damaged and must be kept.
struct ViewFile {
    TiXmlDocument doc;
    std::string path;
    bool writable = true;

    ViewFile() : path(PathText())
    {
        switch (XmlFile::Load(doc, path)) {
        case XmlFile::LoadResult::Loaded:
            break;
        // A missing file is created at once, even when the operation only reads. The result of
        // this save is not needed: a change saves again through Write.
        case XmlFile::LoadResult::Missing:
            BuildDefault(doc);
            XmlFile::Save(doc, path);
            break;
        case XmlFile::LoadResult::Damaged:
            StoreEnvironment::Debug("------viewinfo.xml %s cannot be parsed; kept, defaults used------\n",
                                    path.c_str());
            BuildDefault(doc);
            writable = false;
            break;
        }
    }

    // Both refusals are reported to the user, and the missing folder is tested first because
    // without a path there is no file to name. False means that the change did not reach the disk.
    bool Write()
    {
        if (path.empty()) {
            CStoreFile::ReportNoFolder("the saved views");
            return false;
        }
        if (!writable) {
            CStoreReport::Report(QStringLiteral("%1 cannot be read. The file is kept as it is and the change of the "
                                                "saved views is not saved until it is repaired.")
                                     .arg(QString::fromStdString(path)));
            return false;
        }
        return XmlFile::Save(doc, path);
    }

    TiXmlElement* Root() { return doc.FirstChildElement("ViewInfo"); }
    TiXmlElement* Child(const char* name)
    {
        TiXmlElement* root = Root();
        return root ? root->FirstChildElement(name) : nullptr;
    }
};

QString Attr(const TiXmlElement* e, const char* name)
{
    const char* text = e->Attribute(name);
    return text ? QString::fromUtf8(text) : QString();
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Tests the element itself and then its descendants, depth first. A missing attribute compares as
// empty text, so it cannot match a wanted value that is not empty.
TiXmlElement* FindIn(TiXmlElement* e, const char* element, const char* attribute, const std::string& wanted)
{
    if (e->ValueStr() == element) {
        const char* text = e->Attribute(attribute);
        if (wanted.empty() || wanted == (text ? text : ""))
            return e;
    }
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (TiXmlElement* hit = FindIn(c, element, attribute, wanted))
            return hit;
    }
    return nullptr;
}

TiXmlElement* FindNode(ViewFile& file, const char* element, const char* attribute, const QString& wanted)
{
    // The search starts at the children of ViewInfo and covers all containers, so the element name
    // alone keeps groups and views apart.
    TiXmlElement* root = file.Root();
    if (!root)
        return nullptr;
    const std::string text = Utf8(wanted);
    for (TiXmlElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (TiXmlElement* hit = FindIn(c, element, attribute, text))
            return hit;
    }
    return nullptr;
}

// Takes the id for a new group or view and moves MaxID on.
bool TakeNextId(ViewFile& file, std::string* id)
{
    TiXmlElement* maxId = file.Child("MaxID");
    if (!maxId)
        return false;
    const char* value = maxId->Attribute("value");
    // MaxID is the next free id: with value "4" the new element gets id 4 and MaxID becomes 5. A
    // fresh file starts with id 0. The new value is saved only when the caller goes on to Write.
    const long current = value ? std::atol(value) : 0;
    *id = std::to_string(current);
    maxId->SetAttribute("value", std::to_string(current + 1));
    return true;
}

// An empty id would find the first element of the name, as every id search does: it names nothing.
bool RemoveById(const char* element, const QString& id)
{
    if (id.isEmpty())
        return false;
    ViewFile file;
    TiXmlElement* node = FindNode(file, element, "id", id);
    if (!node)
        return false;
    // Deletes the element with all it contains, so a view takes its Wnd elements along.
    node->Parent()->RemoveChild(node);
    return file.Write();
}

bool RenameById(const char* element, const QString& id, const QString& name)
{
    ViewFile file;
    TiXmlElement* node = FindNode(file, element, "id", id);
    if (!node)
        return false;
    node->SetAttribute("Name", Utf8(name));
    return file.Write();
}

bool HasName(const char* element, const QString& name)
{
    ViewFile file;
    return FindNode(file, element, "Name", name) != nullptr;
}

}  // namespace

// Writes the default document without loading first, so groups and views already in the file are
// not carried over.
bool XMLViewInfo::CreateFile()
{
    TiXmlDocument doc;
    BuildDefault(doc);
    return XmlFile::Save(doc, PathText());
}

bool XMLViewInfo::AddGroup(const QString& name)
{
    ViewFile file;
    TiXmlElement* groups = file.Child("ViewGroud");
    std::string id;
    // The container is tested before an id is taken. On failure nothing has been written, and the
    // file stays as it was loaded.
    if (!groups || !TakeNextId(file, &id))
        return false;
    auto* group = new TiXmlElement("Groud");
    group->SetAttribute("id", id);
    group->SetAttribute("Name", Utf8(name));
    groups->LinkEndChild(group);
    return file.Write();
}

// Removes the group element alone. Views are not nested in it, so monitor elements with this
// Groudid remain.
bool XMLViewInfo::DeleteGroup(const QString& id)
{
    return RemoveById("Groud", id);
}

bool XMLViewInfo::RenameGroup(const QString& id, const QString& name)
{
    return RenameById("Groud", id, name);
}

bool XMLViewInfo::HasGroupName(const QString& name)
{
    return HasName("Groud", name);
}

// Adds to `groups` without clearing it; an id met twice keeps the later name. QMap sorts the ids
// as text, so "10" comes before "2".
void XMLViewInfo::GetGroups(QMap<QString, QString>& groups)
{
    ViewFile file;
    TiXmlElement* container = file.Child("ViewGroud");
    if (!container)
        return;
    for (TiXmlElement* g = container->FirstChildElement("Groud"); g; g = g->NextSiblingElement("Groud"))
        groups.insert(Attr(g, "id"), Attr(g, "Name"));
}

bool XMLViewInfo::AddView(const SAVED_VIEW& view)
{
    ViewFile file;
    TiXmlElement* views = file.Child("View");
    std::string id;
    if (!views || !TakeNextId(file, &id))
        return false;
    auto* monitor = new TiXmlElement("monitor");
    monitor->SetAttribute("id", id);
    monitor->SetAttribute("Groudid", Utf8(view.Groudid));
    monitor->SetAttribute("ScreenNumber", Utf8(view.ScreenNumber));
    monitor->SetAttribute("Name", Utf8(view.Name));
    // The windows are written in list order, and ReadView appends them in document order, so their
    // sequence survives a save.
    for (const SAVED_VIEW_WND& w : view.WndList) {
        auto* wnd = new TiXmlElement("Wnd");
        for (const WndAttribute& attribute : kWndAttributes)
            wnd->SetAttribute(attribute.name, Utf8(w.*attribute.field));
        monitor->LinkEndChild(wnd);
    }
    views->LinkEndChild(monitor);
    return file.Write();
}

bool XMLViewInfo::RenameView(const QString& id, const QString& name)
{
    return RenameById("monitor", id, name);
}

bool XMLViewInfo::DeleteView(const QString& id)
{
    return RemoveById("monitor", id);
}

bool XMLViewInfo::HasViewName(const QString& name)
{
    return HasName("monitor", name);
}

// Picks the views by comparing Groudid as text, so "1" and "01" are different groups. Entries
// already in `views` stay.
void XMLViewInfo::GetViews(QMap<QString, QString>& views, const QString& groupId)
{
    ViewFile file;
    TiXmlElement* container = file.Child("View");
    if (!container)
        return;
    for (TiXmlElement* m = container->FirstChildElement("monitor"); m; m = m->NextSiblingElement("monitor")) {
        if (Attr(m, "Groudid") == groupId)
            views.insert(Attr(m, "id"), Attr(m, "Name"));
    }
}

// An unknown id leaves `view` untouched, and there is no return value to tell. Windows are
// appended to WndList, so pass a fresh record or the old windows stay in front.
void XMLViewInfo::ReadView(SAVED_VIEW& view, const QString& id)
{
    ViewFile file;
    TiXmlElement* container = file.Child("View");
    if (!container)
        return;
    const std::string wanted = Utf8(id);
    for (TiXmlElement* m = container->FirstChildElement("monitor"); m; m = m->NextSiblingElement("monitor")) {
        const char* mid = m->Attribute("id");
        if (wanted != (mid ? mid : ""))
            continue;
        view.id = Attr(m, "id");
        view.Groudid = Attr(m, "Groudid");
        view.ScreenNumber = Attr(m, "ScreenNumber");
        view.Name = Attr(m, "Name");
        for (TiXmlElement* w = m->FirstChildElement("Wnd"); w; w = w->NextSiblingElement("Wnd")) {
            SAVED_VIEW_WND wnd;
            for (const WndAttribute& attribute : kWndAttributes)
                wnd.*attribute.field = Attr(w, attribute.name);
            view.WndList.append(wnd);
        }
        // The first view with the id is taken, and later ones with the same id are not read.
        return;
    }
}

#pragma once
// What the user file and the role file share: the lookup rule, text conversions, channel-right
// children and the id counter.

#include <QMap>
#include <QString>

#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

class CAccountXml
{
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    // Loads the file; Missing when it is absent or empty (nothing to lose), Damaged when it holds
    // data that does not parse.
    static LoadResult Load(TiXmlDocument& document, const QString& path);
    static bool Save(const TiXmlDocument& document, const QString& path);
    // Empty while the file is readable or absent; otherwise the damaged-file message.
    static QString FileProblem(const QString& path, QString (*damagedMessage)());

    // An empty file: the declaration, then <root> holding <MaxID value="0"/> and an empty <list>.
    static void BuildSkeleton(TiXmlDocument& document, const char* root, const char* list);
    // Loads the file to add a record to the <list> under its root. A missing file is written as the
    // skeleton first; a damaged one is reported with damagedMessage and kept. Returns the list, or
    // nullptr when nothing is to be added (a file without the list is written back as it was read).
    static TiXmlElement* OpenListForAdding(TiXmlDocument& document, const QString& path, const char* root,
                                           const char* list, QString (*damagedMessage)());
    // Removes the record found by FindRecord and writes the file; nothing when the file does not
    // load or holds no such record.
    static void RemoveRecord(const QString& path, const char* element, const char* attribute, const QString& value);

    // The first element named `element` in depth-first order from `start`; with an attribute name
    // and value, it must carry exactly that attribute. The children of a matching-name element are
    // not searched.
    static TiXmlElement* FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value);
    // Searches each child element of the root in turn.
    static TiXmlElement* FindRecord(TiXmlDocument& document, const char* element, const char* attribute,
                                    const QString& value);

    static QString Attribute(const TiXmlElement* element, const char* name);
    static std::string Utf8(const QString& text);

    // Replaces every child of `record` by one chnl element per map entry, in key order.
    static void WriteChannelRights(TiXmlElement* record, const QMap<QString, QString>& rights);
    // Adds the chnl children of `record` to the map, replacing equal keys.
    static void ReadChannelRights(const TiXmlElement* record, QMap<QString, QString>& rights, bool trace);

    // The value of the first MaxID (0 when missing or no number).
    static long long MaxId(TiXmlDocument& document);
    // The records visited by a walk over the ids 1 to MaxID, in id order: for each id the first
    // record (element name `element`) whose `id` is that id in decimal. Found in one pass, so a
    // hand-edited MaxID of any size costs nothing.
    static std::vector<TiXmlElement*> RecordsById(TiXmlDocument& document, const char* element);
    // Raises MaxID by one and returns the new id; "0" and nothing raised without MaxID or value.
    static QString NextId(TiXmlDocument& document);
};

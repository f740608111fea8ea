#pragma once
// The e-map data file map.info in the maps folder of the organisation folder: its path, its
// skeleton, its load and its save, and the attribute reading every e-map reader shares. A file that
// exists but cannot be read whole is kept as it is and reported, and saves are refused until a
// later load reads it, so edits made on the skeleton never replace the operator's maps.

#include <tinyxml.h>

#include <QString>

#include <string>

#include "CStoreFile.h"

class CMapFile {
public:
    static constexpr int kFirstGlobalId = 10000;

    // The organisation folder followed by "/maps/"; empty when there is no organisation folder.
    static QString MapsFolder();
    // The maps folder followed by the file name (a picture or map.info).
    static QString MapsPath(const QString& fileName);
    static std::string FilePath();

    // Loads map.info into `doc`; true when the file was read. Otherwise `doc` holds the skeleton
    // (root EMAPDATA with GlobalID 10000, an empty IMGINFO and an empty MAPINFO).
    bool Load(TiXmlDocument& doc);
    // Writes `doc` whole through a temporary file and a rename; false when refused or failed.
    bool Save(const TiXmlDocument& doc) const;
    // True when the last load found a file it could not read and kept it.
    bool Kept() const { return m_kept; }

    static void BuildSkeleton(TiXmlDocument& doc);
    // The first child element of that name under the document's first element; null when none.
    static TiXmlElement* Section(TiXmlDocument& doc, const char* name);
    // The first child element of `list`, of any name, whose id equals `id`.
    static TiXmlElement* FindById(TiXmlElement* list, int id);

    // An integer attribute read as its leading decimal digits after blanks and a sign; text that
    // does not start with a number, and a missing attribute, give `missing`/0.
    static int Int(const TiXmlElement* element, const char* name, int missing = 0);
    static bool Has(const TiXmlElement* element, const char* name);
    static QString Text(const TiXmlElement* element, const char* name);
    // The hot-spot key of an IDEV or IIMG element: id x 1024 + channelType x 512 + channel.
    static int Key(const TiXmlElement* element);
    static int Key(int id, int channelType, int channel) { return id * 1024 + channelType * 512 + channel; }

private:
    CStoreFile m_file;
    bool m_kept = false;
};

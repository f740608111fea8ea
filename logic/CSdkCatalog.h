#pragma once
// The vendor catalogue SDKInfo.xml: which network and play libraries exist, where their files lie
// and which play library decodes which vendor's video. Read only; each Load starts from empty tables.

#include <map>

#include <QString>

#include "logic/SdkCatalogEntries.h"

class TiXmlDocument;
class TiXmlElement;

class CSdkCatalog {
public:
    static constexpr int kMissingSection = -201;

    CSdkCatalog() = default;
    virtual ~CSdkCatalog() = default;

    // A missing, unreadable or damaged file leaves both tables empty.
    void Load(const QString& path);
    // -201 when NetSDK or PlaySDK is missing at the top level (nothing is read), else 0.
    int Parse(const TiXmlDocument& document);
    // -1 when `total` has no Number (nothing read), else 0.
    int ReadNetSdks(const TiXmlElement& total);
    int ReadPlaySdks(const TiXmlElement& total);

    const std::map<int, SDK_NET_ENTRY>& NetEntries() const { return m_netEntries; }
    const std::map<int, SDK_PLAY_ENTRY>& PlayEntries() const { return m_playEntries; }
    const QString& CatalogPath() const { return m_catalogPath; }
    // The folder that the catalogue's paths are relative to: the catalogue's own.
    const QString& SdkFolder() const { return m_sdkFolder; }

private:
    bool FilesPresent(const TiXmlElement& element, const char* libraryPath) const;
    QString InSdkFolder(const char* relative) const;

    std::map<int, SDK_NET_ENTRY> m_netEntries;
    std::map<int, SDK_PLAY_ENTRY> m_playEntries;
    QString m_catalogPath;
    QString m_sdkFolder;
};

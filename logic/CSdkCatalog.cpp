/*
 * Reads the library catalogue into two tables, one keyed by vendor number and one by play number.
 * Load remembers the folder, empties the tables and passes the parsed document to Parse, which
 * hands each section's Total element to its reader. Both readers walk the elements through
 * ForEachExamined and keep an entry only when its attributes are complete and FilesPresent accepts
 * it. Accepted network entries are also announced to COrgDataStore as vendors.
 */
#include "logic/CSdkCatalog.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include <QFileInfo>

#include "store/COrgDataStore.h"
#include "store/XmlFile.h"

namespace {

// A leading decimal number with an optional sign; 0 without one.
int ReadInt(const char* text)
{
    return int(std::strtol(text, nullptr, 10));
}

// At most the first 255 bytes, zero-terminated.
void CopyText(char (&field)[256], const char* text)
{
    // strncpy writes no terminator when the text fills the space, hence the explicit zero in the
    // last byte. The array is taken by reference so that sizeof gives 256 and not the size of a
    // pointer.
    std::strncpy(field, text, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

// Every one of the attributes, or false.
bool ReadAttributes(const TiXmlElement& element, std::initializer_list<std::pair<const char*, const char**>> wanted)
{
    // The pointers refer to text owned by the element, so they must be used or copied while the
    // document lives. After a false return the later ones are still unset and must not be read.
    for (const auto& [name, value] : wanted) {
        *value = element.Attribute(name);
        if (!*value)
            return false;
    }
    return true;
}

// Hands the first Number elements of that name under `total` to `read`, accepted or not;
// -1 without Number.
int ForEachExamined(const TiXmlElement& total, const char* name, const std::function<void(const TiXmlElement&)>& read)
{
    const char* number = total.Attribute("Number");
    if (!number)
        return -1;
    // Number is an upper limit: with "3" and five elements the first three are read, with "3" and
    // two elements both. Zero, a negative number or plain text reads none and still returns 0. A
    // rejected element uses up one of the count, so it is not made up for by a later one.
    const int count = ReadInt(number);
    int examined = 0;
    for (const TiXmlElement* element = total.FirstChildElement(name); element && examined < count;
         element = element->NextSiblingElement(name), ++examined)
        read(*element);
    return 0;
}

}  // namespace

void CSdkCatalog::Load(const QString& path)
{
    m_catalogPath = path;
    // Must be set before Parse runs, because FilesPresent resolves each path against this folder.
    m_sdkFolder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    m_netEntries.clear();
    m_playEntries.clear();
    if (path.isEmpty())
        return;
    TiXmlDocument document;
    if (XmlFile::Load(document, path.toStdString()) != XmlFile::LoadResult::Loaded)
        return;
    Parse(document);
}

int CSdkCatalog::Parse(const TiXmlDocument& document)
{
    // Both sections are looked up before either is read, so a document that lacks one changes
    // neither table.
    const TiXmlElement* net = document.FirstChildElement("NetSDK");
    const TiXmlElement* play = document.FirstChildElement("PlaySDK");
    if (!net || !play)
        return kMissingSection;
    // A section without Total is skipped and the result is still 0; a reader's -1 for a missing
    // Number is not passed on either.
    if (const TiXmlElement* total = net->FirstChildElement("Total"))
        ReadNetSdks(*total);
    if (const TiXmlElement* total = play->FirstChildElement("Total"))
        ReadPlaySdks(*total);
    return 0;
}

int CSdkCatalog::ReadNetSdks(const TiXmlElement& total)
{
    return ForEachExamined(total, "NetSDKName", [this](const TiXmlElement& element) {
        const char *path, *fac, *dirpath, *info, *decode;
        if (!ReadAttributes(element, {{"path", &path}, {"fac", &fac}, {"Dirpath", &dirpath}, {"Info", &info},
                                      {"decode", &decode}}))
            return;
        SDK_NET_ENTRY entry{};
        entry.fac = ReadInt(fac);
        entry.decode = ReadInt(decode);
        CopyText(entry.path, path);
        CopyText(entry.Dirpath, dirpath);
        CopyText(entry.Info, info);
        // The check uses the copied path, so what is tested is the same text, cut at 255 bytes,
        // that is later used for loading.
        if (!FilesPresent(element, entry.path))
            return;
        // When two accepted elements carry the same number, the later one replaces the earlier.
        m_netEntries[entry.fac] = entry;
        VENDOR_SDK_INFO vendor{};
        vendor.Valid = 1;
        vendor.VendorID = entry.fac;
        std::memcpy(vendor.Info, entry.Info, sizeof vendor.Info);
        COrgDataStore::GetInstance()->SetVendorInfo(entry.fac, vendor);
    });
}

int CSdkCatalog::ReadPlaySdks(const TiXmlElement& total)
{
    return ForEachExamined(total, "PlaySDKName", [this](const TiXmlElement& element) {
        const char *path, *fac, *dirpath;
        if (!ReadAttributes(element, {{"path", &path}, {"fac", &fac}, {"Dirpath", &dirpath}}))
            return;
        SDK_PLAY_ENTRY entry{};
        entry.fac = ReadInt(fac);
        CopyText(entry.path, path);
        CopyText(entry.Dirpath, dirpath);
        if (FilesPresent(element, entry.path))
            m_playEntries[entry.fac] = entry;
    });
}

// The further files of an entry whose library file exists must all exist too; a missing library
// file is accepted here and fails when it is loaded.
bool CSdkCatalog::FilesPresent(const TiXmlElement& element, const char* libraryPath) const
{
    if (!QFileInfo::exists(InSdkFolder(libraryPath)))
        return true;
    for (const TiXmlElement* file = element.FirstChildElement("Filepath"); file;
         file = file->NextSiblingElement("Filepath")) {
        // A Filepath element without a path attribute counts as a missing file and rejects the
        // whole entry.
        const char* path = file->Attribute("path");
        if (!path || !QFileInfo::exists(InSdkFolder(path)))
            return false;
    }
    return true;
}

QString CSdkCatalog::InSdkFolder(const char* relative) const
{
    return m_sdkFolder + QLatin1Char('/') + QString::fromUtf8(relative);
}

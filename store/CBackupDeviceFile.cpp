/*
 * Passes a list of devices through one XML file in the organisation folder. Write builds the
 * document in memory and stores the text in a single call. Take reads the text, removes the file
 * and only then parses. Both leave the content of a device node to XMLDeviceInfo.
 */
#include "store/CBackupDeviceFile.h"

#include <QDir>
#include <QFile>

#include <tinyxml.h>

#include "platform/Platform.h"
#include "store/XMLDeviceInfo.h"

namespace {

const char* const kFileName = "tornavel-devices.xml";
const char* const kRoot = "BackupDevices";
const char* const kDevice = "Device";

}  // namespace

QString CBackupDeviceFile::PathIn(const QString& orgFolder)
{
    return QDir(orgFolder).filePath(QLatin1String(kFileName));
}

bool CBackupDeviceFile::Write(const QString& orgFolder, const std::vector<DEVICE_INFO>& devices)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRoot);
    document.LinkEndChild(root);
    for (const DEVICE_INFO& device : devices) {
        // LinkEndChild hands the node to the TinyXML tree, which frees it with the document, so
        // nothing is deleted by hand.
        auto* node = new TiXmlElement(kDevice);
        XMLDeviceInfo::WriteDeviceNode(node, device);
        root->LinkEndChild(node);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return platform::WritePrivateFile(PathIn(orgFolder).toStdString(), printer.Str());
}

bool CBackupDeviceFile::Take(const QString& orgFolder, std::vector<DEVICE_INFO>* devices)
{
    const std::string path = PathIn(orgFolder).toStdString();
    std::string text;
    const bool read = platform::ReadPrivateFile(path, &text);
    // Comes before the result is checked, so a file that cannot be read or parsed is not kept for
    // the next start either.
    Remove(orgFolder);
    if (!read)
        return false;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || root->ValueStr() != kRoot)
        return false;
    // The caller's list is cleared only once the root has proved right; on the false returns above
    // it keeps its old content.
    devices->clear();
    for (const TiXmlElement* node = root->FirstChildElement(kDevice); node; node = node->NextSiblingElement(kDevice)) {
        DEVICE_INFO device;
        // A node that cannot be read is skipped and the rest still count, so a true result can
        // come with an empty list.
        if (XMLDeviceInfo::ReadDeviceNode(node, device) == 0)
            devices->push_back(device);
    }
    return true;
}

void CBackupDeviceFile::Remove(const QString& orgFolder)
{
    QFile::remove(PathIn(orgFolder));
}

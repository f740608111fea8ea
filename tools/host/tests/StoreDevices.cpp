// Keeps the devices of a simulator device file in an organisation folder's data.xml, as the device
// page's add dialog keeps a device: by address, with its user and password, in the root organisation.
//   rurivi_store_devices ORGANISATION-FOLDER DEVICE-FILE
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"

namespace {

// Type 1 becomes 4 and 2 stays 2. Everything else becomes 1, including the 0 that toInt() yields
// for an absent or non-numeric attribute.
int ClientDeviceType(int simulatorType)
{
    return simulatorType == 1 ? 4 : simulatorType == 2 ? 2 : 1;
}

// N is deduced from the array, so a field must be passed as the array itself, not as a pointer.
// The UTF-8 temporary lives until the call returns.
template <size_t N>
void Copy(char (&field)[N], const QStringRef& text)
{
    store::CopyTextField(field, text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: rurivi_store_devices ORGANISATION-FOLDER DEVICE-FILE\n");
        return 2;
    }
    const QString org = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    // The folder and the key file are set before the store is first obtained and loaded; keep this
    // order.
    CGlobalContext::GetInstance()->OrgPath = org;
    CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    int refused = 0;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // The parser advances once per pass, so end tags, text and elements without an address are
        // simply stepped over.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Device") ||
            !xml.attributes().hasAttribute(QLatin1String("address")))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        DEVICE_INFO device;
        Copy(device.DevName, a.value("name"));
        Copy(device.Adress, a.value("address"));
        Copy(device.UserName, a.value("user"));
        Copy(device.PassWord, a.value("password"));
        device.Port = a.value("port").toInt();
        device.OrgID = 0;
        device.bIp = 0;
        device.DevType = ClientDeviceType(a.value("type").toInt());
        // The comparison adds 0 or 1, so this counts refusals. A refused device does not stop the
        // ones after it.
        refused += store->AddDevice(&device, true) <= 0;
    }
    COrgDataStore::ReleaseInstance();
    // Malformed XML also ends the loop, so devices ahead of the error have already been added
    // although the result is 1.
    return refused == 0 && !xml.hasError() ? 0 : 1;
}

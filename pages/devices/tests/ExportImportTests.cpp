// The device list backup and import of the devices page in the running client: the file written,
// the devices read back into an empty store, the fields read as the layout says, and the files
// that are refused with the store left as it was.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include <mutex>
#include <string>
#include <vector>

#include "CDeviceExport.h"
#include "CDeviceImport.h"
#include "CDevicesWidget.h"
#include "DevicesRun.h"
#include "ModalAnswer.h"
#include "app/CInitLanguage.h"
#include "app/PasswordCipher.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CIconButton.h"
#include "widgets/CPortTable.h"

namespace {

// Start needs a world, but the devices these tests add or import have other addresses than this
// one.
const char* kWorld =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\" analog=\"1\"/>\n"
    "</DevSim>\n";

// Holds pointers and owns nothing: the texts must live as long as the entry is used.
struct Entry {
    const char *name, *address, *mac, *user, *password;
    int method, vendor, type, port, mode;
};

// One plain device, one with characters XML must escape and with no MAC, user or password, and one
// with two-byte UTF-8 characters in its name and user. Method 0 goes with an IP address and method
// 1 with a domain name, which the log test relies on.
const Entry kDevices[] = {
    {"Door", "10.0.0.5", "00:11:22:33:44:55", "admin", "pw", 0, 0, 1, 34567, 0},
    {"Gate \"A\" & <B>", "cam.example", "", "", "", 1, 0, 2, 8000, 2},
    {"Hall \xc3\xa9", "10.0.0.6", "SN-7", "op\xc3\xa9rateur", "p&w<d>", 0, 0, 4, 37777, 0},
};

// The digits a backup should hold for this user and password. The buffer length follows from the
// byte lengths of both texts together. The export test compares the file byte for byte with this
// result, which works as long as EncryptPassword gives the same digits for the same input.
std::string Hex(const char* user, const char* password)
{
    std::string hex(EncipheredHexLength(strlen(user) + strlen(password)), '\0');
    EXPECT_TRUE(EncryptPassword(password, &hex[0], user, hex.size()));
    return hex;
}

class ExportImportTest : public DevicesRun {
protected:
    void AddEntry(const Entry& e)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, e.name);
        store::CopyTextField(device.Adress, e.address);
        store::CopyTextField(device.MAC, e.mac);
        store::CopyTextField(device.UserName, e.user);
        store::CopyTextField(device.PassWord, e.password);
        device.bIp = e.method;
        device.DevFac = e.vendor;
        device.DevType = e.type;
        device.Port = e.port;
        device.NetMode = e.mode;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(window->AddDevice(&device, true), 0) << e.name;
    }
    // Runs the page's backup to `path`; the texts of the message boxes.
    QStringList Export(const QString& path)
    {
        // The answer must exist before the click, because the click returns after the dialogs have
        // ended. The backup dialog is filled in and started; whatever other dialog shows is a
        // message box and is accepted. The labels of the backup dialog are recorded too, as the
        // first text, which is why the tests look at the last one.
        ModalAnswer answer([&](QDialog* modal) {
            if (auto* dialog = qobject_cast<CDeviceExport*>(modal)) {
                dialog->lineLocalPath->setText(path);
                dialog->btnBackup->click();
            } else {
                modal->accept();
            }
        });
        page->ToolButton(CDevicesWidget::kBackup)->click();
        return answer.texts;
    }
    QStringList Import(const QString& path)
    {
        // Works as Export does, with the path set directly into the field. The typed-path test
        // drives the dialog by mouse and keys instead.
        ModalAnswer answer([&](QDialog* modal) {
            if (auto* dialog = qobject_cast<CDeviceImport*>(modal)) {
                dialog->lineLocalPath->setText(path);
                dialog->btnImport->click();
            } else {
                modal->accept();
            }
        });
        page->ToolButton(CDevicesWidget::kImport)->click();
        return answer.texts;
    }
    void DeleteAll()
    {
        // Deletes through the window and not in the store itself, so that the page's table empties
        // as well; the backup test checks that it does.
        for (const DEVICE_INFO& device : COrgDataStore::GetInstance()->CopyDevices())
            window->DelDevice(&device);
    }
    QString FilePath(const char* name) const { return tree.Path(name); }
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The stored devices as comparable lines.
    static QStringList Stored()
    {
        QStringList lines;
        for (const DEVICE_INFO& d : COrgDataStore::GetInstance()->CopyDevices())
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(QString::fromUtf8(d.DevName), QString::fromUtf8(d.Adress), QString::fromUtf8(d.MAC),
                              QString::fromUtf8(d.UserName), QString::fromUtf8(d.PassWord))
                         .arg(d.bIp)
                         .arg(d.DevFac)
                         .arg(d.DevType)
                         .arg(QStringLiteral("%1|%2|%3").arg(d.Port).arg(d.NetMode).arg(d.OrgID));
        // Sorted, so that two lists compare equal whatever order the store keeps its devices in.
        lines.sort();
        return lines;
    }
};

}  // namespace

// Checks the written file byte for byte, then empties the store, imports the file and compares the
// devices field by field, with the passwords in plain text.
TEST_F(ExportImportTest, ABackupReadIntoAnEmptyStoreGivesTheSameDevices)
{
    Start(kWorld);
    // An empty store writes an empty list.
    EXPECT_TRUE(Export(FilePath("empty.xml")).last().contains("The device config file was exported."));
    QFile empty(FilePath("empty.xml"));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DeviceList />\n"));

    for (const Entry& e : kDevices)
        AddEntry(e);
    // Taken before the export and the deletion, as the state that the import has to bring back.
    const QStringList before = Stored();
    EXPECT_TRUE(Export(FilePath("devices.xml")).last().contains("The device config file was exported."));
    std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DeviceList>\n";
    // A value that holds a double quote is quoted with single quotes.
    const char* const quotedNames[] = {"\"Door\"", "'Gate &quot;A&quot; &amp; &lt;B&gt;'", "\"Hall \xc3\xa9\""};
    for (size_t i = 0; i < 3; ++i) {
        const Entry& e = kDevices[i];
        // The order of the attributes, the four-space indent and the space before the closing
        // slash are part of the comparison, so a change in how the file is written shows up here.
        expected += "    <Device Model=\"" + std::to_string(e.method) + "\" devcFac=\"" + std::to_string(e.vendor) +
                    "\" devcType=\"" + std::to_string(e.type) + "\" szMac=\"" + e.mac + "\" szDevName=" +
                    quotedNames[i] + " szDevIP=\"" + e.address + "\" dwPort=\"" + std::to_string(e.port) +
                    "\" szUserName=\"" + e.user + "\" szPassWord=\"" + Hex(e.user, e.password) + "\" NetMode=\"" +
                    std::to_string(e.mode) + "\" />\n";
    }
    expected += "</DeviceList>\n";
    QFile file(FilePath("devices.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected);
    // An empty user and password still give 16 digits, so the second device has a filled
    // szPassWord in the file although it has no password.
    EXPECT_EQ(Hex("", "").size(), 16u);

    DeleteAll();
    ASSERT_EQ(page->TableAll()->rowCount(), 0);
    EXPECT_TRUE(Import(FilePath("devices.xml")).last().contains("The device config file was imported."));
    // Equal lines also mean that the enciphered passwords were read back to the original text,
    // including the empty one.
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(page->TableAll()->rowCount(), 3);
}

// Feeds a handwritten file with missing, malformed and oversized values. A missing number is
// stored as -1 and a missing text as empty, and OrgID is 0 for each device.
TEST_F(ExportImportTest, FieldsReadAsTheLayoutSays)
{
    Start(kWorld);
    const std::string hex = Hex("u", "secret");
    std::string lower = hex;
    for (char& c : lower)
        c = char(tolower(c));
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "\xc3\xa9";   // 80 bytes: cut to 62, never inside a character
    // The Other element has an address but is skipped, since its name is not Device. Numbers are
    // read from their leading part: "x" gives 0, "80abc" gives 80 and " +2" gives 2. 4294967295 is
    // 2^32 - 1 and ends up as -1, the same as a missing port.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceList>\n"
                            "<Other szDevIP=\"10.9.9.9\"/>\n"
                            "<Device szDevIP=\"10.1.1.1\"/>\n"
                            "<Device Model=\"x\" dwPort=\"80abc\" szDevIP=\"10.1.1.2\" szUserName=\"u\" szPassWord=\"" +
                            lower + "\" szDevName=\"" + longName + "\"/>\n"
                            "<Device dwPort=\"4294967295\" szDevIP=\"10.1.1.3\" szUserName=\"u\" szPassWord=\"" + hex +
                            "\" NetMode=\" +2\"/>\n"
                            "</DeviceList>\n";
    WriteFile(FilePath("outside.xml"), QByteArray::fromStdString(xml));
    EXPECT_TRUE(Import(FilePath("outside.xml")).last().contains("The device config file was imported."));
    // 31 characters of two bytes each make the 62 bytes that are kept of the 80.
    std::string cut;
    for (int i = 0; i < 31; ++i)
        cut += "\xc3\xa9";
    EXPECT_EQ(Stored(), (QStringList{
                            "|10.1.1.1||||-1|-1|-1|-1|-1|0",
                            "|10.1.1.3||u|secret|-1|-1|-1|-1|2|0",
                            QString::fromStdString(cut) + "|10.1.1.2||u||0|-1|-1|80|-1|0",
                        }));
}

// A refused file must add nothing at all. The store starts with one device, so both a lost device
// and an added one would be noticed.
TEST_F(ExportImportTest, HostileFilesAreRefusedAndLeaveTheStoreAsItWas)
{
    Start(kWorld);
    AddEntry(kDevices[0]);
    const QStringList before = Stored();
    QByteArray many = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceList>\n";
    for (int i = 0; i < 100000; ++i)
        many += "<Device szDevIP=\"10.2." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250) + "\"/>\n";
    many += "</DeviceList>\n";
    const QByteArray longText(1 << 20, 'x');
    const QByteArray oneGood = "<Device szDevIP=\"10.3.3.3\"/>";
    const struct {
        const char* what;
        QByteArray bytes;   // empty: a folder in place of the file
        const char* message;
    } cases[] = {
        {"damaged XML", "<?xml version=\"1.0\"?>\n<DeviceList>" + oneGood + "<Device szDevIP=\"", "The device list file cannot be read."},
        {"not UTF-8", "<DeviceList>" + oneGood + "<Device szDevName=\"\xff\xfe\"/></DeviceList>", "The device list file cannot be read."},
        {"another root", "<Devices>" + oneGood + "</Devices>", "The file holds no device list."},
        {"no devices", "<DeviceList><Other/></DeviceList>", "The device list file lists no device."},
        {"an over-long name", "<DeviceList>" + oneGood + "<Device szDevName=\"" + longText + "\"/></DeviceList>",
         "The device list file holds a text far longer than its field!"},
        {"an over-long password", "<DeviceList>" + oneGood + "<Device szPassWord=\"" + longText + "\"/></DeviceList>",
         "The device list file holds a text far longer than its field!"},
        {"100,000 devices", many, "The device list file holds more devices than can be imported!"},
        {"a folder", QByteArray(), "The device list file cannot be read."},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case has a path of its own, from hostile0.xml to hostile7.xml, so the last one can
        // be made as a folder without meeting a file of that name.
        const QString path = FilePath(("hostile" + std::to_string(index++) + ".xml").c_str());
        if (c.bytes.isEmpty())
            ASSERT_TRUE(QDir().mkpath(path));
        else
            WriteFile(path, c.bytes);
        const QStringList texts = Import(path);
        EXPECT_TRUE(texts.last().contains(c.message)) << c.what << ": " << texts.join(',').toStdString();
        EXPECT_EQ(Stored(), before) << c.what;
        // The table is checked apart from the store, since the page could show rows that were not
        // stored.
        EXPECT_EQ(page->TableAll()->rowCount(), 1) << c.what;
    }
    EXPECT_TRUE(Import(FilePath("missing.xml")).last().contains("The device list file does not exist."));
}

// The path typed into the dialog is the one read; a file whose devices are all in the list already
// says so, and the devices a file adds are logged by their connection method.
TEST_F(ExportImportTest, ATypedPathIsImportedAndAFileOfKnownDevicesSaysSo)
{
    // An ASSERT inside Start returns from Start alone. This wrapper ends the test as well, before
    // it uses a page that was not built.
    ASSERT_NO_FATAL_FAILURE(Start(kWorld));
    for (const Entry& e : kDevices)
        AddEntry(e);
    ASSERT_TRUE(Export(FilePath("devices.xml")).last().contains("The device config file was exported."));
    DeleteAll();
    // The connection below has no receiver object, so the lambda runs in whichever thread emits
    // the signal. The lock guards the list against the test reading it at the same time.
    std::mutex lock;
    QStringList logged;
    // Connected after the devices were added by hand and deleted, so that the entries looked for
    // come from the import.
    QObject::connect(window.get(), &FatherTabWidget::sig_InsertOperateInfo, [&](long, const QString& text) {
        std::lock_guard<std::mutex> hold(lock);
        logged << text;
    });

    ModalAnswer typed([&](QDialog* modal) {
        if (auto* dialog = qobject_cast<CDeviceImport*>(modal)) {
            // Keys go where the focus is: a click into the field has to put it there.
            // Keys go where the focus is: a click into the field has to put it there. The dialog is made
            // the active window at once (asked for, it comes late on a busy machine); no event loop runs
            // here, since this answer is itself called from one.
            QApplication::setActiveWindow(dialog);
            QTest::mouseClick(dialog->lineLocalPath, Qt::LeftButton);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, dialog->lineLocalPath);
            if (focus)
                QTest::keyClicks(focus, FilePath("devices.xml"));
            dialog->btnImport->click();
        } else {
            modal->accept();
        }
    });
    page->ToolButton(CDevicesWidget::kImport)->click();
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(typed.texts.isEmpty());
    EXPECT_TRUE(typed.texts.last().contains("The device config file was imported.")) << typed.texts.join(',').toStdString();
    EXPECT_EQ(page->TableAll()->rowCount(), 3);
    const QString byIp = CInitLanguage::GetInstance()->GetString("Device.Add device,Ip:");
    const QString byDomain = CInitLanguage::GetInstance()->GetString("Device.Add device,Domain:");
    // The log entries may arrive after the import has returned, so they are waited for. The two
    // devices with method 0 are expected with the IP text and cam.example, with method 1, with the
    // domain text.
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(lock);
        return logged.contains(byIp + "10.0.0.5") && logged.contains(byIp + "10.0.0.6") &&
               logged.contains(byDomain + "cam.example");
    }, 5000)) << logged.join('\n').toStdString();

    // The same file a second time: the three devices are already there, so the message differs and
    // the table stays at three rows.
    EXPECT_TRUE(Import(FilePath("devices.xml")).last().contains("Every device of the file is already in the device list."));
    EXPECT_EQ(page->TableAll()->rowCount(), 3);
}

TEST_F(ExportImportTest, ABackupRefusesAPasswordTheFileCannotCarryAndNamesTheDevice)
{
    Start(kWorld);
    AddEntry(kDevices[0]);
    const std::string user(50, 'u'), password(46, 'p');   // 96 bytes: 208 digits, past what reads back
    // The entry borrows the characters of both strings, which live until the end of the test.
    AddEntry({"Long", "10.0.0.9", "", user.c_str(), password.c_str(), 0, 0, 1, 34567, 0});
    const QStringList texts = Export(FilePath("long.xml"));
    EXPECT_TRUE(texts.last().contains("The user name and password of this device are too long to be exported: Long"))
        << texts.join(',').toStdString();
    // One device that cannot be written stops the whole backup: no file appears, although the
    // first device alone could have been exported.
    EXPECT_FALSE(QFile::exists(FilePath("long.xml")));
}

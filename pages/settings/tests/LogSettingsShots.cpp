// Shows the log page with rows, or the system settings dialog, in one skin, for screenshots.
//   logsettings_shots STAGE SKIN(1|2) log|settings|sections-top|sections-bottom
// The two "sections" modes show the sections the dialog keeps hidden, so their layout can be looked at.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "CGallerySkin.h"
#include "CLogDatabase.h"
#include "CLogWidget.h"
#include "CSystemConfig.h"
#include "OPERATE_LOG_INFO.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// Writes 40 alarm records and 40 operation records for one device. The variable now already lies
// an hour back, and the rows are a minute apart, so the last one is 21 minutes old and no row lies
// in the future.
void FillLogs(int device)
{
    CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase();
    const uint32_t now = uint32_t(QDateTime::currentSecsSinceEpoch()) - 3600;
    const char* const texts[] = {"Login user admin", "Open live video Gate channel 1", "Save the record plan",
                                 "Export the device list", "Logout user admin"};
    for (int i = 0; i < 40; ++i) {
        EVENT_INFO event{};
        event.DevID = uint32_t(device);
        event.Channel = uint8_t(i % 4);
        event.Type = uint8_t(i % 4);
        event.IsAlarm = 1;
        event.Time = now + uint32_t(i) * 60;
        logs->InsertAlarmRecord(&event);
        // The entry points at the event of this pass, so it must not be kept beyond the pass.
        OPERATE_LOG_INFO entry{&event, {}};
        // The braces above zeroed the text, and the copy stops one byte short of its end, so a
        // terminating zero remains even for a long text.
        std::strncpy(entry.text, texts[i % 5], sizeof entry.text - 1);
        logs->InsertOperateRecord(&entry);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString stage = QString::fromLocal8Bit(argv[1]);
    // The argument 2 picks entry 1; anything else, even text that is no number, picks entry 0.
    const int skin = std::atoi(argv[2]) == 2 ? 1 : 0;
    const QString mode = QString::fromLatin1(argv[3]);
    StoreTestTree tree;
    CGallerySkin::UseLanguage(stage);
    CGallerySkin::Use(stage, CGallerySkin::kSkins[skin]);
    // The path has to point into the temporary tree before the default file is created and the
    // store is loaded.
    CGlobalContext::GetInstance()->OrgPath = tree.Org();
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->SetCurrentUserName("admin");
    store->LoadAll();
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, "10.0.0.7");
    const int id = store->AddDevice(&device, false);

    if (mode == "log") {
        FillLogs(id);
        auto* page = new CLogWidget;
        page->resize(1100, 640);
        page->show();
        page->Form().cmbLogType->setCurrentIndex(argc > 4 ? std::atoi(argv[4]) : 0);
        // Starting one day back puts the rows of the last hour inside the search range, so both
        // filters are set before the search is clicked.
        page->Form().dteStartTime->setDateTime(QDateTime::currentDateTime().addDays(-1));
        page->Form().btnSearch->click();
    } else {
        auto* dialog = new CSystemConfig;
        dialog->resize(800, 600);
        const CSystemConfigClass& ui = dialog->Form();
        if (mode.startsWith("sections")) {
            QGroupBox* const boxes[] = {ui.grbBasic, ui.grbAlarm, ui.grbDeviceManager, ui.grbSystemAndLanguage,
                                        ui.grbRecord, ui.grbLogs, ui.grbBuckOrRe};
            const bool top = mode == "sections-top";
            // The top mode shows boxes 0 to 3, any other sections mode shows boxes 4 to 6.
            for (int i = 0; i < 7; ++i)
                boxes[i]->setVisible(top ? i < 4 : i >= 4);
            ui.left->show();
            // The height limits are lifted so that the contents can grow to fit the boxes just
            // shown.
            ui.scrollAreaWidgetContents->setMinimumHeight(0);
            ui.scrollAreaWidgetContents->setMaximumHeight(QWIDGETSIZE_MAX);
            dialog->resize(960, 1000);
        }
        dialog->show();
    }
    return app.exec();
}

// The tour editor in the whole client under Xvfb, against a camera of rurivi-devsim: it asks for the
// eight tours, writes tours of one and five points, rewrites one, leaves the rest empty, and reports a
// point the device refuses; the device is asked what it holds.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <mutex>
#include <vector>

#include "ClientLiveRun.h"
#include "ModalAnswer.h"
#include "QtPrinters.h"

#include "CLiveViewWidget.h"
#include "CPTZwnd.h"
#include "CToollistdialog.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"

namespace {

class ClientTours : public ::testing::Test {
protected:
    void TearDown() override { CPageHandlers::Get() = CPageHandlers(); }

    // The "tours=" part of what the device says of its channel 0's PTZ state.
    static std::string DeviceTours(ClientLiveRun& run)
    {
        const std::vector<std::string> lines = run.Devsim().Control("ptz Recorder 0");
        const std::string state = lines.empty() ? std::string() : lines.front();
        const size_t at = state.find("tours=");
        return at == std::string::npos ? std::string() : state.substr(at + 6, state.find(' ', at) - at - 6);
    }
    static std::string DevicePresets(ClientLiveRun& run)
    {
        const std::vector<std::string> lines = run.Devsim().Control("ptz Recorder 0");
        const std::string state = lines.empty() ? std::string() : lines.front();
        const size_t at = state.find("presets=");
        return at == std::string::npos ? std::string() : state.substr(at + 8, state.find(' ', at) - at - 8);
    }
    // Opens the editor from the panel on `tour`, lets `edit` work in it while it runs, and presses OK.
    static void EditTour(CPTZwnd& panel, int tour, const std::function<void(CToollistdialog&)>& edit)
    {
        CToollistdialog* editor = panel.TourEditor();
        panel.TourList()->setCurrentIndex(tour - 1);
        ModalAnswer answer([&](QDialog* dialog) {
            ASSERT_EQ(dialog, editor);
            edit(*editor);
            editor->findChild<QPushButton*>("btnOk")->click();
        });
        panel.Button("btnTourCruise")->click();
        EXPECT_EQ(answer.answered, 1);
    }
    static void SetRows(CToollistdialog& editor, int tour, const std::vector<int>& presets)
    {
        QTableWidget* table = editor.GetTourTable(tour);
        table->setRowCount(0);
        for (int preset : presets) {
            editor.btnAdd_click();
            table->item(table->rowCount() - 1, 0)->setText(QString::number(preset));
        }
    }
    static QStringList Rows(QTableWidget* table)
    {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row)
            rows << table->item(row, 0)->text() + "/" + table->item(row, 1)->text();
        return rows;
    }
};

TEST_F(ClientTours, ToursOfOneAndFivePointsReachTheDeviceAndARefusedPointIsReported)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "320x180", "160x96", 10), &why)) << why;
    ASSERT_TRUE(run.OpenWindows(1, 30000));
    CLiveViewWidget& page = run.Page();
    page.slot_onActiveWnd(0);
    CPTZwnd& panel = *page.PtzPanel();
    std::mutex lock;
    std::vector<std::pair<int, int>> answers;   // id and result of every PTZ answer relayed
    // Noted on the pump thread, as the main window relays them.
    QObject::connect(
        &run.Window(), &FatherTabWidget::sig_ptzOnLogicMsgAck, &page,
        [&](Inner_Msg_t request, Inner_Msg_t& response) {
            std::lock_guard<std::mutex> hold(lock);
            answers.push_back({int(request.msgId), response.result});
        },
        Qt::DirectConnection);
    // The camera's presets 1 to 6, stored as the panel's save stores them.
    for (int preset = 1; preset <= 6; ++preset) {
        panel.PresetList()->setCurrentIndex(preset - 1);
        panel.btnPrewsetSet_click();
        panel.PresetName()->setText(QStringLiteral("Spot %1").arg(preset));
        panel.btnPrewsetSave_click();
    }
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return DevicePresets(run) == "1,2,3,4,5,6"; }, 10000))
        << DevicePresets(run);

    // The result of the first answer to `id`; 1 while there is none.
    auto Result = [&](int id) {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& [got, result] : answers)
            if (got == id)
                return result;
        return 1;
    };
    auto answered = [&](int id) { return Result(id) != 1; };
    EditTour(panel, 1, [&](CToollistdialog& editor) {
        // The presets are cached since they were stored; the device library reads no tour list, so the
        // answer fails and every tour shows its default row.
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return answered(255); }, 10000));
        EXPECT_FALSE(answered(252));
        EXPECT_EQ(Result(255), -1);
        for (int tour = 1; tour <= 8; ++tour)
            EXPECT_EQ(Rows(editor.GetTourTable(tour)), QStringList{"1/10"}) << tour;
        SetRows(editor, 1, {3});
    });
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return DeviceTours(run) == "1:3"; }, 10000)) << DeviceTours(run);

    EditTour(panel, 2, [&](CToollistdialog& editor) {
        EXPECT_EQ(Rows(editor.GetTourTable(1)), QStringList{"3/10"}) << "the points the device took, cached";
        SetRows(editor, 2, {1, 2, 4, 5, 6});
    });
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return DeviceTours(run) == "1:3,2:1+2+4+5+6"; }, 10000))
        << DeviceTours(run);

    EditTour(panel, 2, [&](CToollistdialog& editor) { SetRows(editor, 2, {4}); });
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return DeviceTours(run) == "1:3,2:4"; }, 10000))
        << DeviceTours(run) << ": a tour of one point replaces the old one";

    EditTour(panel, 4, [&](CToollistdialog& editor) { SetRows(editor, 4, {2, 99}); });
    QStringList notices;
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return !(notices = ModalAnswer::ShownNotices()).isEmpty(); }, 10000));
    EXPECT_EQ(notices, QStringList{"Tour 4: these points did not reach the device: point 2 (preset 99)"});
    EXPECT_EQ(DeviceTours(run), "1:3,2:4,4:2") << "tours 3 and 5 to 8 hold no point";
    EXPECT_TRUE(run.CloseAll(15000));
}

}   // namespace

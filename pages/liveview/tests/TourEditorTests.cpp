// The PTZ panel's tour editor: what it shows from the data store's cache, what it sends, how it takes
// the answers, and how the panel opens it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CPTZwnd.h"
#include "CToollistdialog.h"
#include "LiveStoreFixture.h"
#include "LiveDeviceRef.h"
#include "ModalAnswer.h"
#include "app/CPlayWndInfo.h"
#include "store/PtzRecords.h"

namespace {

// Tests the tour editor without a device: the fixture's `host` keeps the messages the editor
// sends, and the tests build the answers themselves and pass them back. Opening a channel shows
// its tours from the store's cache, or sends requests 252 and 255 for what is not cached. OK sends
// one 258 to clear the tour and then a 256 for each row, and the editor gathers the answers until
// the last is in. An answer carries no tour points, so a test caches them in the store before it
// delivers the answer.
struct TourPoint {
    int number, preset, dwell;
};

// Sets up one device, `gate`, whose channel 1 plays in window 2 of page 0, the active window.
// Tests move the window to another channel or device with ShowLive.
class TourEditorFixture : public LiveStoreFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, since it provides the store used below.
        LiveStoreFixture::SetUp();
        CGlobalContext* context = CGlobalContext::GetInstance();
        // Comes back as "speed6" in the messages that write points.
        context->PtzSpeed[0] = 6;
        context->ActiveLiveWnd[0] = 2;
        // The context is a single instance that outlives a test, so window records of an earlier
        // test are wiped.
        for (int wnd = 0; wnd < 75; ++wnd)
            context->GetWndInfo(0, wnd)->Reset();
        DEVICE_INFO device;
        std::strcpy(device.Adress, "10.2.0.1");
        device.TotalChannel = 4;
        // The store gives out the id. The tests also use gate + 1 and gate + 50 as ids of devices
        // other than this one.
        gate = store->AddDevice(&device, false);
        ShowLive(gate, 1);
    }
    // The active window of page 0 plays channel `channel` of `devId`.
    static void ShowLive(int devId, int channel)
    {
        // Window 2 must agree with ActiveLiveWnd[0] in SetUp and with the "wnd2" in Line.
        CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(0, 2);
        record->state = 1;
        record->devId = uint32_t(devId);
        record->channel = channel;
    }
    // Caches the tours of a channel: tour number to its points.
    void CacheTours(int devId, int channel, const std::vector<std::pair<int, std::vector<TourPoint>>>& tours)
    {
        auto list = std::make_unique<PTZ_TOUR_LIST>();
        // Zeroed because only some bytes are filled below; tours past Count and the first bytes of
        // Head and Rest stay 0.
        std::memset(list.get(), 0, sizeof *list);
        list->Count = int(tours.size());
        for (size_t t = 0; t < tours.size(); ++t) {
            PTZ_TOUR& tour = list->Tours[t];
            // Each value is cut to one byte, so numbers, presets and dwells given here must not
            // exceed 255; a dwell of 300 would be stored as 44.
            tour.TourNo = uint8_t(tours[t].first);
            tour.PointCount = uint8_t(tours[t].second.size());
            for (size_t p = 0; p < tours[t].second.size(); ++p) {
                // The point {1, 5, 15} becomes Head[1] = 1, PresetNo = 5 and Rest[1] = 15, and the
                // editor shows it as "5/15#1".
                tour.Points[p].Head[1] = uint8_t(tours[t].second[p].number);
                tour.Points[p].PresetNo = uint8_t(tours[t].second[p].preset);
                tour.Points[p].Rest[1] = uint8_t(tours[t].second[p].dwell);
            }
        }
        store->SetPtzTours(LiveChannelKey(devId, channel).toStdString(), *list);
    }
    static QStringList Rows(QTableWidget* table)
    {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            // A row filled from the cache keeps its point number as user data on the preset cell,
            // printed after "#". Default rows and rows added by hand have none, so they read like
            // "1/10".
            const QVariant point = table->item(row, 0)->data(Qt::UserRole);
            rows << table->item(row, 0)->text() + "/" + table->item(row, 1)->text() +
                        (point.isValid() ? "#" + point.toString() : QString());
        }
        return rows;
    }
    // "id channel sub-type value dev p1 p2 p3 context" of each message sent since the last call.
    QStringList Sent()
    {
        // Reading empties the host's record, so each call covers one step. A test that needs the
        // messages themselves reads host.sent before calling this.
        QStringList lines;
        for (const Inner_Msg_t& m : host.sent)
            lines << QStringLiteral("%1 ch%2 tour%3 preset%4 dev%5 dwell%6 speed%7 no%8 wnd%9")
                         .arg(m.msgId).arg(m.param1).arg(m.param2).arg(m.param3).arg(m.devId)
                         .arg(m.value1).arg(m.value2).arg(m.value3).arg(m.contextId);
        host.sent.clear();
        host.calls.clear();
        return lines;
    }
    static Inner_Msg_t Response(const Inner_Msg_t& request, int result)
    {
        // The answer is a copy of its request, so ids, channel, device and window match and the
        // editor can tell what it belongs to. The tests use 0 for success and -1 for a refusal.
        Inner_Msg_t response = request;
        response.msgKind = MsgKind_Response;
        response.result = result;
        return response;
    }
    // Selects the tour and fills its table with (preset, dwell) rows.
    static void FillRows(CToollistdialog& editor, int tour, const std::vector<std::pair<int, int>>& rows)
    {
        // SetTourIndex counts from 0 while GetTourTable counts from 1: tour 3 is index 2. The tour
        // is selected first because btnAdd_click adds to the selected tour's table.
        editor.SetTourIndex(tour - 1);
        QTableWidget* table = editor.GetTourTable(tour);
        // Drops the default row, so the table ends up with the given rows only.
        table->setRowCount(0);
        for (const auto& [preset, dwell] : rows) {
            editor.btnAdd_click();
            table->item(table->rowCount() - 1, 0)->setText(QString::number(preset));
            table->item(table->rowCount() - 1, 1)->setText(QString::number(dwell));
        }
    }
    static QString Line(int id, int tour, int preset, int dev, int dwell, int speed, int no)
    {
        // Channel 1 and window 2 are fixed here, as SetUp plays them; a message for another window
        // needs the text changed.
        return QStringLiteral("%1 ch1 tour%2 preset%3 dev%4 dwell%5 speed%6 no%7 wnd2")
            .arg(id).arg(tour).arg(preset).arg(dev).arg(dwell).arg(speed).arg(no);
    }

    int gate = 0;
};

TEST_F(TourEditorFixture, AChannelWithoutCachedToursIsAskedForAndShownWhenTheAnswerComes)
{
    CToollistdialog editor(0);
    for (int tour = 1; tour <= 8; ++tour)
        EXPECT_EQ(Rows(editor.GetTourTable(tour)), QStringList{"1/10"}) << tour;
    // A tour number past 8 falls back to the first tour's table.
    EXPECT_EQ(editor.GetTourTable(9), editor.GetTourTable(1));
    EXPECT_EQ(editor.SetDeviceChannel(2, gate, 1), 0);
    const QStringList sent = Sent();
    // Stops the test before the two lines are indexed.
    ASSERT_EQ(sent.size(), 2);
    // The request for presets carries window 0, unlike the request for tours, which carries the
    // window that was opened.
    EXPECT_EQ(sent[0], Line(252, 0, 0, gate, 0, 0, 0).replace("wnd2", "wnd0"));
    EXPECT_EQ(sent[1], Line(255, 0, 0, gate, 0, 0, 0));
    Inner_Msg_t request{};
    request.msgId = 255;
    request.param1 = 1;
    request.devId = uint32_t(gate);
    request.contextId = 2;
    // Cached before the first answer is delivered, so the three refused cases show that the editor
    // left the cache unread.
    CacheTours(gate, 1, {{2, {{1, 5, 15}, {2, 7, 20}}}, {4, {{1, 9, 30}}}});
    struct Case {
        const char* what;
        int result, dev, window;
        bool shown;
    };
    // The accepted case must stay last: the tables are not reset between cases, so one placed
    // after it would already find the rows shown.
    const Case cases[] = {{"failed", -1, gate, 2, false},
                          {"another device", 0, gate + 1, 2, false},
                          {"another window", 0, gate, 3, false},
                          {"the active window", 0, gate, 2, true}};
    for (const Case& c : cases) {
        request.devId = uint32_t(c.dev);
        request.contextId = uint32_t(c.window);
        EXPECT_EQ(editor.OnLogicMsgAck(request, Response(request, c.result)), 0);
        EXPECT_EQ(Rows(editor.GetTourTable(2)), c.shown ? QStringList({"5/15#1", "7/20#2"}) : QStringList{"1/10"})
            << c.what;
    }
    // Tour 4 is the second entry in the cached list, so tables are chosen by tour number and not
    // by position.
    EXPECT_EQ(Rows(editor.GetTourTable(4)), QStringList{"9/30#1"});
    EXPECT_EQ(Rows(editor.GetTourTable(1)), QStringList{"1/10"}) << "a tour without points shows one default row";
}

TEST_F(TourEditorFixture, CachedToursShowAtOnceForEachChannelOpened)
{
    // Empty preset lists still count as cached. Without them the editor would ask for the presets,
    // and the check for no messages would fail.
    store->SetPtzPresets(LiveChannelKey(gate, 1).toStdString(), PTZ_PRESET_LIST{});
    store->SetPtzPresets(LiveChannelKey(gate, 2).toStdString(), PTZ_PRESET_LIST{});
    CacheTours(gate, 1, {{1, {{1, 3, 10}}}});
    CacheTours(gate, 2, {{1, {{1, 8, 40}, {2, 9, 50}}}});
    CToollistdialog editor(0);
    // Channel 1 is opened again after channel 2, which shows that the two rows of channel 2 give
    // way to the single one.
    const std::pair<int, QStringList> openings[] = {{1, {"3/10#1"}}, {2, {"8/40#1", "9/50#2"}}, {1, {"3/10#1"}}};
    for (const auto& [channel, rows] : openings) {
        // Keeps the record of the active window in step with the channel handed to the editor.
        ShowLive(gate, channel);
        editor.SetDeviceChannel(2, gate, channel);
        EXPECT_EQ(Sent(), QStringList()) << "nothing is asked of the device";
        EXPECT_EQ(Rows(editor.GetTourTable(1)), rows) << channel;
    }
}

TEST_F(TourEditorFixture, OkClearsTheSelectedTourAndWritesEveryRowAlsoASingleOne)
{
    // One clear for tour 3, then its rows numbered from 1. The third row, {2, 300}, goes out as
    // preset 2, dwell 300, number 3, so a dwell above 255 is sent whole.
    const std::vector<std::pair<std::vector<std::pair<int, int>>, QStringList>> cases = {
        {{{4, 12}}, {Line(258, 3, 0, gate, 0, 0, 0), Line(256, 3, 4, gate, 12, 6, 1)}},
        {{{4, 12}, {6, 5}, {2, 300}},
         {Line(258, 3, 0, gate, 0, 0, 0), Line(256, 3, 4, gate, 12, 6, 1), Line(256, 3, 6, gate, 5, 6, 2),
          Line(256, 3, 2, gate, 300, 6, 3)}},
    };
    for (const auto& [rows, expected] : cases) {
        // A new editor for each case starts without rows or edits from the case before.
        CToollistdialog editor(0);
        FillRows(editor, 5, {{9, 9}});   // edits of another tour are not sent
        // Filled last so that tour 3 is the selected one when OK is pressed.
        FillRows(editor, 3, rows);
        editor.show();
        // SetDeviceChannel was not called on this editor, so device, channel and window in the
        // messages come from the record of the active window.
        editor.btnOk_click();
        EXPECT_EQ(Sent(), expected);
        EXPECT_FALSE(editor.isVisible());
    }
}

TEST_F(TourEditorFixture, PointsTheDeviceRefusedAreReportedOnceEveryAnswerIsIn)
{
    CToollistdialog editor(0);
    FillRows(editor, 2, {{4, 10}, {5, 10}, {8, 10}});
    editor.btnOk_click();
    // The first message is the clear; the three after it are points 1 to 3 with presets 4, 5 and
    // 8.
    QList<Inner_Msg_t> points = host.sent.mid(1);
    ASSERT_EQ(points.size(), 3);
    Inner_Msg_t clear = host.sent.first();
    editor.OnLogicMsgAck(clear, Response(clear, 0));
    // Answers may come out of order: point 2 is refused before point 1 is accepted.
    editor.OnLogicMsgAck(points[1], Response(points[1], -1));
    editor.OnLogicMsgAck(points[0], Response(points[0], 0));
    EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList()) << "one answer still waits";
    // The last answer sets off the notice, which names the refused points in row order, counted
    // from 1. Reading the notices takes them, so the next check sees only newer ones.
    editor.OnLogicMsgAck(points[2], Response(points[2], -1));
    EXPECT_EQ(ModalAnswer::ShownNotices(),
              QStringList{"Tour 2: these points did not reach the device: point 2 (preset 5), point 3 (preset 8)"});
    editor.OnLogicMsgAck(points[2], Response(points[2], -1));
    EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList()) << "an answer told twice is reported once";

    editor.btnOk_click();
    for (const Inner_Msg_t& point : host.sent.mid(1))
        editor.OnLogicMsgAck(point, Response(point, 0));
    EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList()) << "a tour that arrived whole is not reported";
}

TEST_F(TourEditorFixture, OkOnAWindowWithoutLiveVideoOnlyRenamesThePanelsTour)
{
    CPTZwnd panel(0);
    // With state 0 the window plays nothing, so OK has no channel to write a tour to.
    CGlobalContext::GetInstance()->GetWndInfo(0, 2)->state = 0;
    CToollistdialog* editor = panel.TourEditor();
    // Index 2 is tour 3, and the panel's list puts that number before the name.
    editor->SetTourIndex(2);
    editor->TourName()->setText("Gate");
    editor->btnOk_click();
    EXPECT_EQ(Sent(), QStringList());
    EXPECT_EQ(panel.TourList()->itemText(2), "3 Gate");
    EXPECT_EQ(panel.TourList()->currentIndex(), 2);
    editor->TourName()->clear();
    editor->btnOk_click();
    EXPECT_EQ(panel.TourList()->itemText(2), "3 ");
}

TEST_F(TourEditorFixture, RowsAreAddedAtTheEndAndDeletedWhereTheirButtonIsButNeverTheLast)
{
    CToollistdialog editor(0);
    editor.resize(468, 387);
    editor.show();
    editor.SetTourIndex(0);
    QTableWidget* table = editor.GetTourTable(1);
    // Both buttons sit in a widget in the third column. They are looked up by row at each use,
    // because rows shift when one is added or deleted.
    auto button = [&](int row, const char* name) {
        return table->cellWidget(row, 2)->findChild<QPushButton*>(name);
    };
    button(0, "btndelete")->click();
    EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList{"A tour keeps at least one point."});
    EXPECT_EQ(Rows(table), QStringList{"1/10"});
    // Each row gets its own preset, so the lists below show which row was added or removed.
    table->item(0, 0)->setText("4");
    button(0, "btnAdd")->click();
    table->item(1, 0)->setText("5");
    // Pressed on the first of two rows, yet the new row comes third.
    button(0, "btnAdd")->click();
    EXPECT_EQ(Rows(table), (QStringList{"4/10", "5/10", "1/10"})) << "added at the end, whichever row";
    // Lets the table lay out the new rows, so that the button of row 1 is in its place when it is
    // clicked.
    QCoreApplication::processEvents();
    button(1, "btndelete")->click();
    EXPECT_EQ(Rows(table), (QStringList{"4/10", "1/10"}));
    EXPECT_EQ(Rows(editor.GetTourTable(2)), QStringList{"1/10"});
}

TEST_F(TourEditorFixture, ThePanelOpensTheEditorOnItsTourAndTheEditorFollowsThePanelsNames)
{
    CPTZwnd panel(0);
    // The slot takes an index from 0, so this names tour 5.
    panel.slot_upTourname(4, "Night round");
    panel.TourList()->setCurrentIndex(1);
    CToollistdialog* editor = panel.TourEditor();
    editor->TourList()->setCurrentIndex(4);
    EXPECT_EQ(editor->Pages()->currentIndex(), 4);
    EXPECT_EQ(editor->TourName()->text(), "Night round");
    EXPECT_EQ(panel.TourList()->currentIndex(), 1) << "the panel keeps its own choice";

    // Stays -1 if the dialog never comes up, so index 0 cannot pass by accident.
    int shownTour = -1;
    QString shownName;
    ModalAnswer answer([&](QDialog* dialog) {
        ASSERT_EQ(dialog, editor);
        shownTour = editor->TourList()->currentIndex();
        shownName = editor->TourName()->text();
        // Leaving by Cancel writes no tour, so the two messages counted below are the requests
        // made on opening.
        editor->findChild<QPushButton*>("btnCancel")->click();
    });
    panel.slot_upTourname(1, "Day");
    // Drops whatever was sent before, so that only the messages of this opening are counted.
    host.sent.clear();
    panel.Button("btnTourCruise")->click();
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(shownTour, 1);
    EXPECT_EQ(shownName, "Day");
    EXPECT_EQ(Sent().size(), 2) << "presets and tours asked for";
    // The text picks the case and also labels a failure. The second case sets the window playing
    // again, but on an id that was not added to the store.
    for (const char* why : {"no live video", "a device the store does not know"}) {
        CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(0, 2);
        if (std::strcmp(why, "no live video") == 0)
            record->state = 0;
        else
            ShowLive(gate + 50, 1);
        panel.Button("btnTourCruise")->click();
        // The count runs over the whole test, so still being 1 means that neither click opened the
        // editor.
        EXPECT_EQ(answer.answered, 1) << why;
    }

    // The panel hands the editor the answers the main window relays.
    ShowLive(gate, 1);
    // The editor is closed by now. Its tables still take the new tours, because the panel passes
    // the answer on whether or not the dialog is open.
    CacheTours(gate, 1, {{1, {{1, 6, 25}}}});
    Inner_Msg_t request{};
    request.msgId = 255;
    request.param1 = 1;
    request.devId = uint32_t(gate);
    request.contextId = 2;
    Inner_Msg_t response = Response(request, 0);
    emit main.sig_ptzOnLogicMsgAck(request, response);
    // Read straight after the emit, so the answer has to reach the editor within that call.
    EXPECT_EQ(Rows(editor->GetTourTable(1)), QStringList{"6/25#1"});
}

}   // namespace

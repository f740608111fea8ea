// The tour plan page in the real main window and the task editor, drawn under X in both skins: the
// tiles show their layout pictures, the editor its grid and step rows. The shots are kept to look at.
#include "mainwindow/FatherTabWidget.h"
#include "mainwindow/tests/MainWindowTree.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QFile>

#include "CTaskEditDialog.h"
#include "CTaskItem.h"
#include "CTasksWidget.h"
#include "CTourTaskWidget.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "SplitLayoutManager.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CStartup.h"
#include "logic/CPageHandlers.h"
#include "widgets/tab_type.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "widgets/CDoubleButton.h"
#include "widgets/CPortTable.h"

namespace {

// Reads the pixels from the screen, so the widget must be shown and painted first. Asking for
// winId() gives even a child widget a native window of its own to grab.
QImage Shot(QWidget* widget)
{
    return QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
}

// Looks at every second pixel of every second row, about a quarter of the image. A 190 by 122
// picture gives 95 times 61, or 5795 samples; a null image gives 0.
int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Runs once for each skin number; 1 selects ResourcesBlank and 2 ResourcesWhite.
class TourShots : public MainWindowTree, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        UseSkin(GetParam());
        OpenAsAdmin();
        // The skin as the program's start-up applies it: the client's sheet and the grid's settings.
        // The grid finds its skin beside the program's folder by the style of Config.ini.
        tree.MakeFolder("bin");
        const QString skin = GetParam() == 1 ? "ResourcesBlank" : "ResourcesWhite";
        QFile::link(Stage() + "/" + skin, tree.Path(skin));
        QSettings config(tree.Path("Organization/Config.ini"), QSettings::IniFormat);
        config.setValue("style/style", GetParam());
        // QSettings writes with a delay, so the style is forced to disk before the layout manager
        // is built from this tree.
        config.sync();
        SplitLayoutManager::ResetInstance(tree.Path("bin"));
        CStartup::ApplyStyleSheet();
    }
    void TearDown() override
    {
        // The window is destroyed before the style sheet, layout manager and page handlers it was
        // built with are reset, so the next skin starts without leftovers.
        window.reset();
        qApp->setStyleSheet(QString());
        SplitLayoutManager::ReleaseInstance();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_P(TourShots, ThePageShowsItsTilesAndTheEditorItsGridAndSteps)
{
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, "10.0.0.7");
    device.TotalChannel = 4;
    // The returned id ties the channels below to this device, so the device is stored before the
    // tasks are made.
    const int devId = COrgDataStore::GetInstance()->AddDevice(&device, false);
    XMLMonitorScheme* scheme = COrgDataStore::GetInstance()->GetMonitorScheme();
    for (const char* name : {"Lobby", "Yard"})
        scheme->AddPlan(name);
    // Only Lobby gets tasks; Yard stays empty and serves as the ticked row in the shot.
    XMLPlan* plan = scheme->Plans().front();
    for (auto [name, windows] : {std::pair<const char*, int>{"Entrance", 1}, {"Corridors", 4}, {"Parking", 9},
                                 {"Stairs", 16}}) {
        auto* task = new XMLTask(0, name, windows, 60);
        // Both channels go into window 0, which gives the two steps the editor's table is checked
        // for.
        task->GetWindow(0)->AddChannel(devId, 0, 2, 10, 0);
        task->GetWindow(0)->AddChannel(devId, 1, 1, 20, 0);
        plan->AddTask(task);
    }

    window = std::make_unique<FatherTabWidget>();
    window->resize(1280, 800);
    window->show();
    window->slot_TabOpen(TAB_TOURTASK, 1);
    auto* page = qobject_cast<CTourTaskWidget*>(CGuiCenter::GetInstance()->GetPage(TAB_TOURTASK));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); }, 5000));
    page->PlanList()->setCurrentRow(0);
    page->PlanList()->item(1)->setCheckState(Qt::Checked);
    // Lets pending paint events run, as the grabs below would otherwise catch tiles not yet drawn.
    QCoreApplication::processEvents();
    for (int t = 0; t < 4; ++t) {
        CTaskItem* tile = page->Tasks()->Tile(t);
        ASSERT_NE(tile, nullptr);
        // A button with one fill and one border colour gives at most two colours, so a third means
        // that a picture is there.
        EXPECT_GT(Colours(Shot(tile->PictureButton())), 2) << "tile " << t << " draws its layout picture";
    }
    // The folder is a string literal joined on at compile time, and the skin number keeps the
    // second run from overwriting the first.
    Shot(window.get()).save(QStringLiteral(RURIVI_TOURS_SHOTS "/tours_page_%1.png").arg(GetParam()));

    // Set inside the answer while the click below is still blocked in the editor. If no editor
    // opens it stays false and the test fails.
    bool shown = false;
    ModalAnswer editor([&](QDialog* dialog) {
        auto* edit = static_cast<CTaskEditDialog*>(dialog);
        QCoreApplication::processEvents();
        shown = edit->Table()->rowCount() == 2;
        Shot(edit).save(QStringLiteral(RURIVI_TOURS_SHOTS "/tours_editor_%1.png").arg(GetParam()));
        // Closing the editor is what lets the click on the tile return.
        edit->CancelButton()->click();
    });
    page->Tasks()->Tile(1)->EditButton()->click();
    EXPECT_TRUE(shown) << "the editor lists window 0's two steps";
}

INSTANTIATE_TEST_SUITE_P(Skins, TourShots, ::testing::Values(1, 2));

}  // namespace

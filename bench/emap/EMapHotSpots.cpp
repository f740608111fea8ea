// A map of 1,000 hot spots in the viewer's map view: the median time to load map.info and build the
// map, and the median repaint after one zoom step and after one pan step, beside the goals (load
// 200 ms, repaint 8 ms) and beside a map of 100 hot spots. Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QToolButton>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CMapFile.h"
#include "CMapView.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"

namespace {

// Links the IMG entry, the SCENE entry and the scene shown in Measure; all three must carry the
// same id.
constexpr int kMapId = 10001;

struct Timing {
    double min, median;
};

// Times each run separately and sorts the times. `runs` must be at least 1, as the first element
// is read without a check; an odd number gives a true middle value.
Timing MinMedianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// map.info with one 2400 x 1600 map holding `spots` camera hot spots of the store's devices.
void WriteMap(int spots, const std::vector<int>& devices)
{
    TiXmlDocument doc;
    CMapFile::BuildSkeleton(doc);
    // TinyXML's LinkEndChild takes ownership of the element, so the raw pointers here are freed
    // with the document.
    auto* img = new TiXmlElement("IMG");
    img->SetAttribute("id", kMapId);
    img->SetAttribute("name", "Site");
    img->SetAttribute("image", "site.png");
    CMapFile::Section(doc, "IMGINFO")->LinkEndChild(img);
    auto* scene = new TiXmlElement("SCENE");
    scene->SetAttribute("id", kMapId);
    for (int i = 0; i < spots; ++i) {
        auto* idev = new TiXmlElement("IDEV");
        // Four spots share a device, one per channel: spot 999 is channel 3 of devices[249].
        // `devices` therefore needs at least a quarter as many entries as there are spots, rounded
        // up.
        idev->SetAttribute("id", devices[size_t(i / 4)]);
        idev->SetAttribute("channel", i % 4);
        idev->SetAttribute("channelType", 1);
        // Lays the spots out in rows of 40. Spot 999 falls in column 39, row 24, at x = 40 + 39 *
        // 58 = 2302 and y = 40 + 24 * 60 = 1480, still inside the 2400 x 1600 picture.
        idev->SetAttribute("posx", 40 + (i % 40) * 58);
        idev->SetAttribute("posy", 40 + (i / 40) * 60);
        scene->LinkEndChild(idev);
    }
    CMapFile::Section(doc, "MAPINFO")->LinkEndChild(scene);
    CMapFile file;
    file.Save(doc);
}

struct Figures {
    Timing load, zoom, pan;
};

Figures Measure(int spots, const std::vector<int>& devices)
{
    WriteMap(spots, devices);
    // Declared before the view, so destroyed after it: the view is handed pointers to sections of
    // this document.
    TiXmlDocument doc;
    CMapView view(false);
    view.resize(1280, 800);
    view.show();
    // Handles the events from showing the window before any timing starts.
    QApplication::processEvents();
    CMapFile file;
    Figures f{};
    f.load = MinMedianMs(5, [&] {
        file.Load(doc);
        view.SetMapInfo(CMapFile::Section(doc, "MAPINFO"), CMapFile::Section(doc, "IMGINFO"));
        view.ShowMapScene(kMapId);
    });
    // Paints the freshly loaded map untimed, so that this work isn't counted in the first zoom
    // step.
    view.viewport()->repaint();
    int step = 0;
    // Zooming in and out alternates, so the scale stays within one step of where it began however
    // many runs there are. repaint() draws at once, unlike update(), so the drawing falls inside
    // the timed run.
    f.zoom = MinMedianMs(21, [&] {
        (step++ % 2 ? view.Panel().smaller : view.Panel().larger)->click();
        view.viewport()->repaint();
    });
    // `step` carries on from 21, so the first pan goes left; after that the directions alternate.
    f.pan = MinMedianMs(21, [&] {
        (step++ % 2 ? view.Panel().left : view.Panel().right)->click();
        view.viewport()->repaint();
    });
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TempQtFolder tree(QStringLiteral("Organization"));
    StoreEnvironment::SetOrgFolder(tree.Base());
    CCipherKey::Instance().SetKeyFile((tree.Base() + "/Cipher.ini").toStdString());
    CGlobalContext::GetInstance()->OrgPath = tree.Base();
    // Without RURIVI_STAGE the staged tree is looked for relative to the program's own folder.
    const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE"));
    CGlobalContext::GetInstance()->ResourcePath =
        (skin.isEmpty() ? QCoreApplication::applicationDirPath() + "/../../stage" : skin) + "/ResourcesBlank";
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    std::vector<int> devices;
    // 250 devices of four channels give exactly the 1,000 spots of the large map, and the last
    // address octet stays at 249 or below.
    for (int i = 0; i < 250; ++i) {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, ("cam " + std::to_string(i)).c_str());
        store::CopyTextField(device.Adress, ("10.1.0." + std::to_string(i)).c_str());
        device.TotalChannel = 4;
        // The returned value is kept as the device id that WriteMap puts in each hot spot.
        devices.push_back(store->AddDevice(&device, false));
    }
    QDir().mkpath(tree.Path("maps"));
    QImage picture(2400, 1600, QImage::Format_RGB32);
    picture.fill(QColor(70, 90, 130));
    // The file name matches the image attribute and the size matches the grid in WriteMap.
    picture.save(tree.Path("maps/site.png"));

    // Each call writes map.info anew, so the two sizes are measured one after the other.
    const Figures small = Measure(100, devices);
    const Figures large = Measure(1000, devices);
    std::printf("e-map, map of 2400 x 1600 pixels in a 1280 x 800 view (min / median of the repeats)\n");
    std::printf("%-22s %16s %16s %8s %12s\n", "", "100 spots", "1000 spots", "goal", "1000 / goal");
    const auto row = [](const char* name, Timing small, Timing large, double goal) {
        // The last column is the large map's median over the goal: 6 ms against 8 ms prints 0.75,
        // and a value above 1 misses the goal.
        std::printf("%-22s %6.2f / %6.2fms %6.2f / %6.2fms %6.0fms %12.2f\n", name, small.min, small.median, large.min,
                    large.median, goal, large.median / goal);
    };
    row("load map.info + map", small.load, large.load, 200.0);
    row("repaint after zoom", small.zoom, large.zoom, 8.0);
    row("repaint after pan", small.pan, large.pan, 8.0);
    COrgDataStore::ReleaseInstance();
    return 0;
}

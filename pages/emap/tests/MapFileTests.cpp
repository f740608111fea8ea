// map.info through the edit page, as the operator builds it: the bytes written, the ids handed out,
// and files that cannot be read whole, which are kept and never replaced.
#include "EMapFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <memory>

#include "CEMapDlg.h"
#include "CEMapEditPage.h"
#include "CEditMapSources.h"
#include "CListWidgetWithDrag.h"
#include "CMapPicture.h"
#include "CMapScene.h"
#include "CMapView.h"
#include "CMyListWidgetItem.h"
#include "widgets/CInformation.h"

namespace {

// Runs `action`, which opens a modal message box, closes the box once it shows, and gives its texts.
QString TextOfBoxOpenedBy(const std::function<void()>& action)
{
    // `action` blocks in the box's own event loop, so reading and closing must happen from a timer
    // that fires inside it. When no box opens, the text stays empty.
    auto text = std::make_shared<QString>();
    // Looked for until it shows: a widget another test left modal is not the box.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [text, &look] {
        for (QWidget* box : QApplication::topLevelWidgets()) {
            if (!box->isVisible() || !qobject_cast<CInformation*>(box))
                continue;
            for (QLabel* label : box->findChildren<QLabel*>())
                *text += label->text();
            // Closing the box ends its loop and lets `action` return; without it the test would
            // hang.
            box->close();
            look.stop();
            return;
        }
    });
    look.start();
    action();
    return *text;
}

// The most this process held in memory since the last ResetPeakMemory, in MiB.
void ResetPeakMemory()
{
    // Writing 5 sets the kernel's peak back to the present use. The temporary stream closes at the
    // end of the statement, which pushes the byte out before anything is measured.
    std::ofstream("/proc/self/clear_refs") << "5";
}
long PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    // The line reads like `VmHWM: 204800 kB`; substr(6) drops the label, stol stops at the unit,
    // and 204800 / 1024 gives 200.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// Shared steps of the map.info tests. Both helpers work on a live page, so a file under test must
// be in place before the page is made.
class MapFile : public EMapFixture {
protected:
    // Copies a new picture into the maps folder as the dialog does and adds it on the page.
    void AddPicture(CEMapEditPage& page, const QString& file, const QString& name, const QString& desc = QString())
    {
        const QString copy = CEditMapSources::CopyIntoMaps(Picture(file));
        // A failed ASSERT leaves just this helper; the test that called it runs on.
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_TRUE(page.AddMapSource(copy, name, desc));
    }
    CMyListWidgetItem* Tile(CEMapEditPage& page, int row)
    {
        // The cast is unchecked: the row must hold a tile that the page made itself.
        return static_cast<CMyListWidgetItem*>(page.MapSourceList()->item(row));
    }
};

// Follows one file through its life: no folder, an empty skeleton, a picture, then a map with two
// hot spots. Texts are compared byte for byte, so attribute order, indentation and the self-closed
// empty sections are part of the format.
TEST_F(MapFile, ANewInstallationWritesTheSkeletonThenPicturesMapsAndHotSpotsInTheFileFormat)
{
    CEMapEditPage page;
    EXPECT_EQ(page.MapSourceList()->count(), 0);
    EXPECT_FALSE(page.Save()) << "without a maps folder there is nowhere to save";
    EXPECT_FALSE(files.Exists(QStringLiteral("maps/map.info")));

    // Save does not make the folder, so the test does. The counter starts at 10000 and is raised
    // before use, which makes 10001 the first id.
    QDir().mkpath(files.Path(QStringLiteral("maps")));
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(MapFileBytes().toStdString(),
              "<EMAPDATA>\n"
              "    <GlobalID id=\"10000\" />\n"
              "    <IMGINFO />\n"
              "    <MAPINFO />\n"
              "</EMAPDATA>\n");

    // The line break must come out as an entity: an XML reader turns a raw one inside an attribute
    // into a space.
    AddPicture(page, QStringLiteral("hall.png"), QStringLiteral("Hall"), QStringLiteral("ground\nfloor"));
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(MapFileBytes().toStdString(),
              "<EMAPDATA>\n"
              "    <GlobalID id=\"10001\" />\n"
              "    <IMGINFO>\n"
              "        <IMG id=\"10001\" name=\"Hall\" image=\"hall.png\" desc=\"ground&#x0A;floor\" parentid=\"0\" />\n"
              "    </IMGINFO>\n"
              "    <MAPINFO />\n"
              "</EMAPDATA>\n");

    AddPicture(page, QStringLiteral("yard.png"), QStringLiteral("Yard"));
    // Activating the tile puts its map on display and gives it a SCENE with the picture's id; the
    // save before this had an empty MAPINFO.
    page.on_mapSourceList_itemActivated(Tile(page, 0));
    ASSERT_NE(page.MapView()->CurrentMap(), nullptr);
    EXPECT_EQ(page.MapName()->text(), "Hall");
    auto* camera = new TiXmlElement("IDEV");
    camera->SetAttribute("id", gate);
    camera->SetAttribute("channel", 1);
    camera->SetAttribute("channelType", 1);
    ASSERT_TRUE(page.MapView()->AddMapItem(camera, 120, 80));
    // A picture's element placed on the map becomes a link: the file gets an IIMG with the
    // picture's id and name, not a second IMG.
    ASSERT_TRUE(page.MapView()->AddMapItem(Tile(page, 1)->Element(), 300, 200));
    EXPECT_TRUE(page.Changed());
    // Saves through the button, which also writes the log; the two earlier Save() calls that
    // succeeded left no record, so one is expected.
    page.on_saveBtn_clicked();
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(LogRecords(), QStringList{"Edited the e-map"});
    const std::string gateId = std::to_string(gate);
    const std::string expected =
        "<EMAPDATA>\n"
        "    <GlobalID id=\"10002\" />\n"
        "    <IMGINFO>\n"
        "        <IMG id=\"10001\" name=\"Hall\" image=\"hall.png\" desc=\"ground&#x0A;floor\" parentid=\"0\" />\n"
        "        <IMG id=\"10002\" name=\"Yard\" image=\"yard.png\" desc=\"\" parentid=\"0\" />\n"
        "    </IMGINFO>\n"
        "    <MAPINFO>\n"
        "        <SCENE id=\"10001\">\n"
        "            <IDEV id=\"" + gateId + "\" channel=\"1\" channelType=\"1\" posx=\"120\" posy=\"80\" />\n"
        "            <IIMG id=\"10002\" posx=\"300\" posy=\"200\" name=\"Yard\" />\n"
        "        </SCENE>\n"
        "    </MAPINFO>\n"
        "</EMAPDATA>\n";
    EXPECT_EQ(MapFileBytes().toStdString(), expected);

    // Read back by a new page and by the viewer: the same maps, and the same bytes when saved again.
    CEMapEditPage again;
    EXPECT_EQ(again.MapSourceList()->count(), 2);
    EXPECT_EQ(again.IdCounter(), 10002);
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(MapFileBytes().toStdString(), expected);
    CEMapDlg viewer(nullptr);
    ASSERT_EQ(viewer.StructureTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* map = viewer.StructureTree()->topLevelItem(0);
    EXPECT_EQ(map->text(0), "Hall");
    ASSERT_EQ(map->childCount(), 2);
    EXPECT_EQ(map->child(0)->text(0), "Gate:2");
    EXPECT_EQ(map->child(1)->text(0), "Yard");
    // Yard has a picture but no SCENE, so it counts as a link and not as a map of its own.
    EXPECT_EQ(viewer.MapView()->Maps().size(), 1);
}

// A save must keep the declaration, the unknown attribute `note`, the elements Marker and Owner,
// and the entry of a picture that is gone. The sample already has the writer's own indentation, so
// plain byte equality can prove it.
TEST_F(MapFile, WhatTheProgramDoesNotWriteIsWrittenBackAsItWas)
{
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
        "<EMAPDATA>\n"
        "    <GlobalID id=\"10007\" />\n"
        "    <IMGINFO>\n"
        "        <IMG id=\"10007\" name=\"Gone\" image=\"missing.png\" desc=\"\" parentid=\"0\" />\n"
        "    </IMGINFO>\n"
        "    <MAPINFO>\n"
        "        <SCENE id=\"10007\" note=\"kept\">\n"
        "            <Marker colour=\"red\" />\n"
        "        </SCENE>\n"
        "    </MAPINFO>\n"
        "    <Owner name=\"site team\" />\n"
        "</EMAPDATA>\n";
    files.Write(QStringLiteral("maps/map.info"), text);
    CEMapEditPage page;
    EXPECT_EQ(page.MapSourceList()->count(), 0) << "a picture that does not load gets no tile";
    EXPECT_EQ(page.IdCounter(), 10007);
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(MapFileBytes(), text);
}

// Ids run A 10001, B 10002, then C 10003 although B is gone. D takes 10004 but is thrown away
// before a save, so the counter falls back to the saved 10003: ids stay unique among what reached
// the file, not across a discard.
TEST_F(MapFile, PictureIdsNeverGoDownAndRecoverDiscardsWhatWasNotSaved)
{
    QDir().mkpath(files.Path(QStringLiteral("maps")));
    CEMapEditPage page;
    AddPicture(page, QStringLiteral("a.png"), QStringLiteral("A"));
    AddPicture(page, QStringLiteral("b.png"), QStringLiteral("B"));
    page.MapSourceList()->setCurrentRow(1);
    page.removeMapSource();
    AddPicture(page, QStringLiteral("c.png"), QStringLiteral("C"));
    EXPECT_EQ(CMapFile::Int(Tile(page, 1)->Element(), "id"), 10003) << "the removed id is not given again";
    page.on_mapSourceList_itemActivated(Tile(page, 0));
    ASSERT_TRUE(page.Save());

    AddPicture(page, QStringLiteral("d.png"), QStringLiteral("D"));
    EXPECT_EQ(page.IdCounter(), 10004);
    // Back returns the page to the saved state, A and C, which is why the save above has to come
    // first.
    page.on_backBtn_clicked();
    EXPECT_EQ(page.MapSourceList()->count(), 2);
    EXPECT_EQ(page.IdCounter(), 10003) << "the discarded picture's id is free again";
    ASSERT_NE(page.MapView()->CurrentMap(), nullptr);
    EXPECT_EQ(page.MapView()->CurrentMap()->MapId(), 10001) << "the map on display is shown again";
    EXPECT_FALSE(page.Changed());
}

// One way map.info can be unreadable; `bytes` is both what the test writes and what must still be
// there after the refused save.
struct DamagedFile {
    const char* what;
    QByteArray bytes;   // empty: a folder in the file's place
};

// A page that could not read the file must not replace it with the little it knows. Each case
// loads the damaged file, adds a picture, tries to save and then compares what is on disk.
TEST_F(MapFile, AFileThatCannotBeReadWholeIsKeptReportedAndNeverSavedOver)
{
    // The first text ends inside a tag, the second holds bytes that UTF-8 never uses, and the
    // third is well formed but nests 300 elements, more than the reader accepts.
    const DamagedFile cases[] = {
        {"cut short", "<EMAPDATA>\n    <IMGINFO>\n        <IMG id=\"10001\" name=\"Hall\""},
        {"not UTF-8", "<EMAPDATA>\n    <IMGINFO>\n        <IMG id=\"10001\" name=\"\xff\xfe\" />\n    </IMGINFO>\n</EMAPDATA>\n"},
        {"nested too deep", QByteArray("<EMAPDATA>") + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) +
                                "</EMAPDATA>"},
        {"a folder", QByteArray()},
    };
    for (const DamagedFile& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        // Clears what the last case left; its new.png would otherwise force the name new(1).png on
        // the next copy.
        QDir(files.Path(QStringLiteral("maps"))).removeRecursively();
        if (damaged.bytes.isEmpty())
            files.MakeFolder(QStringLiteral("maps/map.info"));
        else
            files.Write(QStringLiteral("maps/map.info"), damaged.bytes);
        reports.clear();

        // The constructor reads map.info, so the damaged file has to be there first and its report
        // is due right away.
        CEMapEditPage page;
        EXPECT_FALSE(reports.isEmpty()) << "the operator is told";
        EXPECT_EQ(page.MapSourceList()->count(), 0);
        AddPicture(page, QStringLiteral("new.png"), QStringLiteral("New"));
        reports.clear();
        page.on_saveBtn_clicked();
        EXPECT_FALSE(reports.isEmpty()) << "the refused save is told";
        EXPECT_TRUE(page.Changed());
        EXPECT_EQ(LogRecords(), QStringList()) << "no save is logged";
        if (damaged.bytes.isEmpty())
            EXPECT_TRUE(QFileInfo(files.Path(QStringLiteral("maps/map.info"))).isDir());
        else
            EXPECT_EQ(MapFileBytes(), damaged.bytes) << "nothing of the file is lost";
        CEMapDlg viewer(nullptr);
        EXPECT_EQ(viewer.StructureTree()->topLevelItemCount(), 0);
    }
}

// All three sources share one name and differ in width, so 800, 640 and 320 read back from the
// maps folder show which copy is which and that none was overwritten.
TEST_F(MapFile, APictureWhoseNameIsTakenIsCopiedUnderANewNameSoEachMapKeepsItsOwn)
{
    const QString first = CEditMapSources::CopyIntoMaps(Picture(QStringLiteral("plan.png"), 800, 600, Qt::red));
    EXPECT_EQ(first, "plan.png") << "the maps folder is made when missing";
    const QString second = CEditMapSources::CopyIntoMaps(Picture(QStringLiteral("plan.png"), 640, 480, Qt::blue));
    const QString third = CEditMapSources::CopyIntoMaps(Picture(QStringLiteral("plan.png"), 320, 240, Qt::blue));
    EXPECT_EQ(second, "plan(1).png");
    EXPECT_EQ(third, "plan(2).png");
    EXPECT_EQ(QImage(CMapFile::MapsPath(first)).width(), 800);
    EXPECT_EQ(QImage(CMapFile::MapsPath(second)).width(), 640);
    EXPECT_EQ(QImage(CMapFile::MapsPath(third)).width(), 320);
    EXPECT_TRUE(CEditMapSources::CopyIntoMaps(sources.Path(QStringLiteral("pictures/none.png"))).isEmpty())
        << "a source that cannot be read gives no copy";
}

// Each case gets a fresh dialog but the maps folder is shared. The last one still gets plain
// hall.png, which proves that the refused cases before it copied nothing, even the one whose path
// was good.
TEST_F(MapFile, ThePictureDialogStaysOpenUntilItHasAPathANameAndACopy)
{
    struct Case {
        const char* what;
        QString path;
        QString name;
        const char* told;   // empty: accepted
    };
    const Case cases[] = {
        {"no path", QString(), QStringLiteral("Hall"), "Please choose a picture file."},
        {"no name", Picture(QStringLiteral("hall.png")), QString(), "Please enter a name for the picture."},
        {"unreadable", sources.Path(QStringLiteral("pictures/none.png")), QStringLiteral("Hall"),
         "The picture could not be copied into the maps folder."},
        {"blanks are a name", Picture(QStringLiteral("hall.png")), QStringLiteral("  "), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditMapSources dialog;
        dialog.show();
        dialog.PathEdit()->setText(c.path);
        dialog.NameEdit()->setText(c.name);
        dialog.DescriptionEdit()->setPlainText(QStringLiteral("line one\nline two"));
        EXPECT_FALSE(dialog.PathEdit()->isEnabled()) << "only Browse fills the path";
        const QString told = TextOfBoxOpenedBy([&] { dialog.on_ok_clicked(); });
        if (c.told[0] == '\0') {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.PictureFile(), "hall.png");
            EXPECT_EQ(dialog.Description(), "line one\nline two");
            EXPECT_TRUE(QFileInfo::exists(CMapFile::MapsPath(QStringLiteral("hall.png"))));
        } else {
            EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

// A picture of 30,000 × 30,000 pixels (a few MB on disk, 3.4 GB decoded) is refused by its size on
// every road that reads map pictures: the picture dialog says why and copies nothing, a stored map
// whose picture is that big gets no tile and no map. A picture at the bound still shows.
TEST_F(MapFile, APictureTooLargeToDecodeIsRefusedByItsSizeAndOneAtTheBoundStillShows)
{
    sources.MakeFolder(QStringLiteral("pictures"));
    const QString huge = sources.Path(QStringLiteral("pictures/huge.png"));
    ASSERT_TRUE(WriteHugePicture(huge, 30000, 30000));
    // Equal rows compress 900 million pixels to less than 8 MiB, so a check by file size would not
    // stop this picture.
    ASSERT_LT(QFileInfo(huge).size(), 8 << 20);
    // Writing the file and earlier tests raised the peak; the reset leaves just the dialog's share
    // on top of the present use.
    ResetPeakMemory();

    CEditMapSources dialog;
    dialog.show();
    dialog.PathEdit()->setText(huge);
    dialog.NameEdit()->setText(QStringLiteral("Site"));
    const QString told = TextOfBoxOpenedBy([&] { dialog.on_ok_clicked(); });
    EXPECT_TRUE(told.contains(QString::fromUtf8("30000 × 30000"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("8192 × 8192"))) << told.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(CMapFile::MapsPath(QStringLiteral("huge.png")))) << "the picture was copied";
    // Decoded at even one byte a pixel the picture would take about 858 MiB, so a peak under 300
    // shows that it was refused before decoding.
    EXPECT_LT(PeakMemoryMiB(), 300);

    // Stored maps: the big picture put in place of one already added.
    QDir().mkpath(files.Path(QStringLiteral("maps")));
    // Copied past the dialog, which would refuse it.
    ASSERT_TRUE(QFile::copy(huge, CMapFile::MapsPath(QStringLiteral("huge.png"))));
    ASSERT_TRUE(QFile::copy(Picture(QStringLiteral("long.png"), CMapPicture::kMaxSide, 64),
                            CMapFile::MapsPath(QStringLiteral("long.png"))));
    files.Write(QStringLiteral("maps/map.info"),
                "<EMAPDATA>\n"
                "    <GlobalID id=\"10002\" />\n"
                "    <IMGINFO>\n"
                "        <IMG id=\"10001\" name=\"Long\" image=\"long.png\" desc=\"\" parentid=\"0\" />\n"
                "        <IMG id=\"10002\" name=\"Site\" image=\"huge.png\" desc=\"\" parentid=\"0\" />\n"
                "    </IMGINFO>\n"
                "    <MAPINFO>\n"
                "        <SCENE id=\"10001\" />\n"
                "        <SCENE id=\"10002\" />\n"
                "    </MAPINFO>\n"
                "</EMAPDATA>\n");
    ResetPeakMemory();
    CEMapEditPage page;
    ASSERT_EQ(page.MapSourceList()->count(), 1);
    EXPECT_EQ(Tile(page, 0)->text(), "Long");
    page.on_mapSourceList_itemActivated(Tile(page, 0));
    ASSERT_NE(page.MapView()->CurrentMap(), nullptr);
    // The scene is the picture with a margin on both sides, so its width proves the picture was
    // loaded at full width.
    EXPECT_EQ(page.MapView()->CurrentMap()->sceneRect().width(), CMapPicture::kMaxSide + 2 * CMapScene::kMargin);
    CEMapDlg viewer(nullptr);
    EXPECT_EQ(viewer.MapView()->Maps().keys(), QList<int>{10001});
    EXPECT_LT(PeakMemoryMiB(), 300);
}

}  // namespace

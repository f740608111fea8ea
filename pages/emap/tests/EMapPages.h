#pragma once
// The maps the e-map road tests build on the real edit page of a main window: a hall with camera 1
// of the device, and a yard with camera 2, alarm input 1 and a link back to the hall.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "CEMapEditPage.h"
#include "CEditMapSources.h"
#include "CListWidgetWithDrag.h"
#include "CMapView.h"
#include "CMyListWidgetItem.h"
#include "TestPicture.h"

struct EMapPlan {
    static constexpr int kHall = 10001;
    static constexpr int kYard = 10002;

    static TiXmlElement* Channel(int devId, int channel, int type)
    {
        auto* idev = new TiXmlElement("IDEV");
        idev->SetAttribute("id", devId);
        idev->SetAttribute("channel", channel);
        idev->SetAttribute("channelType", type);
        return idev;
    }

    // Adds both pictures, places the hot spots and saves; false when a step fails.
    static bool Build(CEMapEditPage& page, const TempQtFolder& pictures, int devId)
    {
        const QString hall = CEditMapSources::CopyIntoMaps(WriteTestPicture(pictures, "hall.png", 800, 600, QColor(60, 110, 80)));
        const QString yard = CEditMapSources::CopyIntoMaps(WriteTestPicture(pictures, "yard.png", 1000, 700, QColor(70, 90, 130)));
        if (!page.AddMapSource(hall, "Hall", "ground floor") || !page.AddMapSource(yard, "Yard", "car park"))
            return false;
        auto tile = [&](int row) { return static_cast<CMyListWidgetItem*>(page.MapSourceList()->item(row)); };
        page.on_mapSourceList_itemActivated(tile(0));
        if (!page.MapView()->AddMapItem(Channel(devId, 0, 1), 200, 200))
            return false;
        page.on_mapSourceList_itemActivated(tile(1));
        if (!page.MapView()->AddMapItem(Channel(devId, 1, 1), 600, 300) ||
            !page.MapView()->AddMapItem(Channel(devId, 0, 0), 300, 450) ||
            !page.MapView()->AddMapItem(tile(0)->Element(), 150, 150))
            return false;
        page.on_saveBtn_clicked();
        return !page.Changed();
    }
};

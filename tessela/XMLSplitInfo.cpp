/*
 * Moves the split layouts between the layout manager's two arrays of ten slots and an XML file.
 * Loading reads the normal section and then the custom one straight into the manager, checking
 * each layout on the way; saving writes both arrays back in the same element structure. The
 * manager's splitInfoPath must be set before either call.
 */
#include "XMLSplitInfo.h"

#include "SplitLayoutManager.h"
#include "store/XmlFile.h"

#include <tinyxml.h>

#include <cstdlib>

namespace {

constexpr int kAttributeMissing = -401;
constexpr int kRootMissing = -201;
// More windows than the largest raster can hold make the slot invalid; reading stops there.
constexpr int kMaxWindows = kMaxRaster * kMaxRaster;

// False means the attribute is absent; text that is not a number still succeeds and yields 0
// through atoi.
bool ReadNumber(const TiXmlElement* element, const char* name, int& value)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    value = std::atoi(text);
    return true;
}

// Reads the Split children of section into layouts. A Split naming no slot is skipped; a slot whose
// numbers do not fit the raster takes the built-in layout.
int ReadSection(const TiXmlElement* section, SplitLayout* layouts)
{
    for (const TiXmlElement* split = section->FirstChildElement("Split"); split;
         split = split->NextSiblingElement("Split")) {
        int nid = 0, row = 0, col = 0, count = 0;
        // Stops the whole section, but slots filled by earlier Split elements keep their new
        // values.
        if (!ReadNumber(split, "NID", nid) || !ReadNumber(split, "row", row) || !ReadNumber(split, "col", col)
            || !ReadNumber(split, "count", count))
            return kAttributeMissing;
        SplitLayout layout;
        layout.row = row;
        layout.col = col;
        layout.count = count;
        for (const TiXmlElement* wnd = split->FirstChildElement("Wnd"); wnd; wnd = wnd->NextSiblingElement("Wnd")) {
            SplitWndRect rect;
            if (!ReadNumber(wnd, "x1", rect.x1) || !ReadNumber(wnd, "y1", rect.y1) || !ReadNumber(wnd, "x2", rect.x2)
                || !ReadNumber(wnd, "y2", rect.y2))
                return kAttributeMissing;
            // The test is <= so that the list can grow to one more than kMaxWindows, which leaves
            // an oversized layout recognisable as such while memory stays bounded.
            if (static_cast<int>(layout.wnds.size()) <= kMaxWindows)
                layout.wnds.push_back(rect);
        }
        // Checked after the windows are read, so a missing attribute fails the section even in a
        // Split that would be skipped.
        if (nid < 1 || nid > 10)
            continue;
        // NID 1 to 10 maps to index 0 to 9; when two Splits share an NID, the later one wins.
        layouts[nid - 1] = SplitLayoutManager::IsValidLayout(layout) ? layout : SplitLayoutManager::BuiltInLayout(nid - 1);
    }
    return 1;
}

void WriteSection(TiXmlElement* root, const char* name, const SplitLayout* layouts)
{
    TiXmlElement* section = new TiXmlElement(name);
    section->SetAttribute("count", 10);
    for (int i = 0; i < 10; ++i) {
        const SplitLayout& layout = layouts[i];
        TiXmlElement* split = new TiXmlElement("Split");
        split->SetAttribute("NID", i + 1);
        split->SetAttribute("row", layout.row);
        split->SetAttribute("col", layout.col);
        split->SetAttribute("count", layout.count);
        // Bounded by the list as well as by count, so a layout with fewer rectangles than its
        // count is not read past its end.
        for (int j = 0; j < layout.count && j < static_cast<int>(layout.wnds.size()); ++j) {
            const SplitWndRect& w = layout.wnds[j];
            TiXmlElement* wnd = new TiXmlElement("Wnd");
            wnd->SetAttribute("ID", j);
            wnd->SetAttribute("x1", w.x1);
            wnd->SetAttribute("y1", w.y1);
            wnd->SetAttribute("x2", w.x2);
            wnd->SetAttribute("y2", w.y2);
            // LinkEndChild hands ownership to the parent, so nothing here is deleted by hand.
            split->LinkEndChild(wnd);
        }
        section->LinkEndChild(split);
    }
    root->LinkEndChild(section);
}

}  // namespace

// Returns 1 on success, 0 when the file does not load or a section is absent, and a negative code
// for a missing root or attribute. A failure in the custom section leaves the normal layouts
// already replaced.
int XMLSplitInfo::LoadSplitInfo()
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    TiXmlDocument doc;
    if (XmlFile::Load(doc, manager->splitInfoPath.toStdString()) != XmlFile::LoadResult::Loaded)
        return 0;
    const TiXmlElement* root = doc.FirstChildElement("SplitInfo");
    if (!root)
        return kRootMissing;
    const TiXmlElement* normal = root->FirstChildElement("NormalSplit");
    if (!normal)
        return 0;
    int result = ReadSection(normal, manager->normalLayouts);
    if (result <= 0)
        return result;
    const TiXmlElement* custom = root->FirstChildElement("CustoSplit");
    if (!custom)
        return 0;
    // A slot the file does not name keeps what it held.
    return ReadSection(custom, manager->customLayouts);
}

bool XMLSplitInfo::SaveSplitInfo()
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    TiXmlElement* root = new TiXmlElement("SplitInfo");
    doc.LinkEndChild(root);
    WriteSection(root, "NormalSplit", manager->normalLayouts);
    WriteSection(root, "CustoSplit", manager->customLayouts);
    return XmlFile::Save(doc, manager->splitInfoPath.toStdString());
}

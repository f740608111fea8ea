/*
 * Writes up to two XML files into the organisation folder so that a later start can restore the
 * session. One lists the open tabs of the main window and of each torn-off window, the other the
 * live view layout with its playing windows. Each file has its own condition in the global
 * context, and without a folder neither is written.
 */
#include "mainwindow/CLastRunFiles.h"

#include <QFileInfo>
#include <QTabWidget>

#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "mainwindow/CPageNames.h"
#include "store/XmlFile.h"

namespace {

// LinkEndChild passes ownership to the parent element, so nothing is deleted here and the document
// frees the whole tree.
void AddPage(TiXmlElement* root, int number, const QTabWidget* window)
{
    auto* page = new TiXmlElement("Page");
    page->SetAttribute("No", number);
    page->SetAttribute("Current", window->currentIndex());
    page->SetAttribute("X", window->x());
    page->SetAttribute("Y", window->y());
    for (int index = 0; index < window->count(); ++index) {
        auto* tab = new TiXmlElement("Tab");
        // A name the table does not hold is written as the launcher.
        tab->SetAttribute("tabType", qMax(0, CPageNames::KindOfName(CPageNames::TabName(window, index))));
        page->LinkEndChild(tab);
    }
    root->LinkEndChild(page);
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace

void CLastRunFiles::Save(const QTabWidget* main, const QList<QTabWidget*>& tearOffs)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->OrgPath.isEmpty())
        return;
    if (context->Init == 2)
        SaveLastPage(context->OrgPath + "/lastPage.xml", main, tearOffs);
    if (context->RecoverPreview)
        SavePreview(context->OrgPath + "/preview.xml");
}

bool CLastRunFiles::SaveLastPage(const QString& path, const QTabWidget* main, const QList<QTabWidget*>& tearOffs)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("LastPage");
    doc.LinkEndChild(root);
    AddPage(root, -1, main);
    // The number is the position in the list, and empty windows leave a gap: of three windows with
    // the second empty, numbers 0 and 2 are written. The main window has -1.
    for (int number = 0; number < tearOffs.size(); ++number)
        if (tearOffs[number] && tearOffs[number]->count() > 0)
            AddPage(root, number, tearOffs[number]);
    return XmlFile::Save(doc, Utf8(path));
}

// Gives the position of the layout in the table, so 9 windows give 4 and 16 give 5. A count not in
// the table gives 0, the same as a single window.
int CLastRunFiles::ScreenNumber(int windowsPerPage)
{
    static const int layouts[] = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};
    for (int index = 0; index < 10; ++index)
        if (layouts[index] == windowsPerPage)
            return index;
    return 0;
}

bool CLastRunFiles::SavePreview(const QString& path)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("preview");
    doc.LinkEndChild(root);
    auto* monitor = new TiXmlElement("monitor");
    monitor->SetAttribute("ScreenNumber", ScreenNumber(context->LiveWndCount));
    // A tour counts only if it is running and has an id; otherwise bProj is 0 and ProjName is
    // empty.
    const bool tour = context->TourRunning == 1 && context->TourId != -1;
    monitor->SetAttribute("bProj", tour ? 1 : 0);
    monitor->SetAttribute("ProjName", tour ? std::to_string(context->TourId) : std::string());
    root->LinkEndChild(monitor);
    // Stops at the layout's window count and at 75 at the latest. Windows without a record or of
    // another kind than 1 are left out, and WndNo keeps the real position of the rest.
    for (int wnd = 0; wnd < context->LiveWndCount && wnd < 75; ++wnd) {
        const CPlayWndInfo* info = context->GetWndInfo(0, wnd);
        if (!info || info->wndKind != 1)
            continue;
        auto* element = new TiXmlElement("Wnd");
        element->SetAttribute("WndNo", wnd);
        element->SetAttribute("RealPlayType", info->streamType);
        element->SetAttribute("DevID", std::to_string(info->devId));
        element->SetAttribute("ChannelNo", info->channel);
        element->SetAttribute("PlayStatus", info->playState);
        element->SetAttribute("ShowType", 0);
        element->SetAttribute("NerverFocus", std::to_string(static_cast<uint32_t>(info->autoSwitch)));
        monitor->LinkEndChild(element);
    }
    return XmlFile::Save(doc, Utf8(path));
}

/*
 * Translates page kinds into tab names and back, and stores and reads the name on a tab. KeyOf is
 * the one table behind PageName, IsPageKind and KindOfName, so a new page kind starts there.
 * InsertPage writes the name to both places that TabName may read, and FindTab relies on that. The
 * names are translated texts, so they match as long as the language stays the same.
 */
#include "mainwindow/CPageNames.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/tab_type.h"

const char* CPageNames::KeyOf(int kind)
{
    switch (kind) {
    case TAB_NEWTAB: return LANGKEY("Main.new Tab");
    case TAB_LIVEVIEW: return LANGKEY("Main.Live View");
    case TAB_EVENT: return LANGKEY("Main.Event");
    case TAB_PLAYBACK: return LANGKEY("Main.Playback");
    case TAB_EMAP: return LANGKEY("Main.E-Map");
    case TAB_LOG: return LANGKEY("Main.Log");
    case TAB_DEVICECFG: return LANGKEY("Main.Device CFG");
    case TAB_USER: return LANGKEY("Main.User");
    case TAB_DEVICES: return LANGKEY("Main.Devices");
    case TAB_TOURTASK: return LANGKEY("Main.Tour & Task");
    case TAB_EVENTCFG: return LANGKEY("Main.Event CFG");
    case TAB_RECORDPLAN: return LANGKEY("Main.Record Plan");
    default: return nullptr;
    }
}

bool CPageNames::IsPageKind(int kind)
{
    return KeyOf(kind) != nullptr;
}

QString CPageNames::LiveViewPrefix()
{
    return CInitLanguage::GetInstance()->GetString("Main.Live View");
}

QString CPageNames::PageName(int kind, int liveIndex)
{
    const char* key = KeyOf(kind);
    if (!key)
        return QString();
    // Indexes count from 0 and names from 1: index 0 gives the prefix followed by " 1".
    if (kind == TAB_LIVEVIEW)
        return LiveViewPrefix() + " " + QString::number(liveIndex + 1);
    return CInitLanguage::GetInstance()->GetString(key);
}

int CPageNames::KindOfName(const QString& name)
{
    // Live view names carry a number, so each of the four is compared here; the loop below skips
    // that kind, as PageName without an index would give just the first.
    for (int index = 0; index < kLiveViewPages; ++index)
        if (name == PageName(TAB_LIVEVIEW, index))
            return TAB_LIVEVIEW;
    for (int kind = TAB_NEWTAB; kind < TAB_SYSTEMCFG; ++kind)
        if (kind != TAB_LIVEVIEW && IsPageKind(kind) && name == PageName(kind))
            return kind;
    return -1;
}

QString CPageNames::TabName(const QTabWidget* tabs, int index)
{
    if (CGlobalContext::GetInstance()->Style == 1)
        return tabs->tabText(index);
    const QString data = tabs->tabBar()->tabData(index).toString();
    return data.isEmpty() ? tabs->tabText(index) : data;
}

int CPageNames::InsertPage(QTabWidget* tabs, int index, QWidget* page, const QString& name)
{
    // insertTab may place the page elsewhere than asked, such as at the end for an index out of
    // range, so the data goes to the returned position.
    const int at = tabs->insertTab(index, page, name);
    tabs->tabBar()->setTabData(at, name);
    return at;
}

QWidget* CPageNames::PageArea(QTabWidget* tabs)
{
    // The name is the one Qt gives its inner page stack. Searching direct children keeps the stack
    // of a tab widget nested in a page from being found.
    return tabs ? tabs->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                   Qt::FindDirectChildrenOnly)
                : nullptr;
}

int CPageNames::FindTab(const QTabWidget* tabs, const QString& name)
{
    for (int index = 0; index < tabs->count(); ++index)
        if (TabName(tabs, index) == name)
            return index;
    return -1;
}

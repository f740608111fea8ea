#pragma once
// Page names of the page kinds and the one rule by which a tab's name is read back: the tab text in
// the dark skin, the tab data in the others (the white skin draws its tabs as pictures).

#include <QString>

class QTabWidget;
class QWidget;

class CPageNames {
public:
    static constexpr int kLiveViewPages = 4;

    // Empty for a value that names no page (and for the settings dialog, which is no tab).
    static QString PageName(int kind, int liveIndex = 0);
    static QString LiveViewPrefix();
    // The kind of a page name; -1 when the name matches none.
    static int KindOfName(const QString& name);
    static bool IsPageKind(int kind);

    static QString TabName(const QTabWidget* tabs, int index);
    // Inserts a page as a tab under its name, keeping the name in the tab data as well.
    static int InsertPage(QTabWidget* tabs, int index, QWidget* page, const QString& name);
    // Where the tabs keep their pages: a page built there goes into a tab without being moved; null
    // for null tabs.
    static QWidget* PageArea(QTabWidget* tabs);
    // -1 when no tab carries the name.
    static int FindTab(const QTabWidget* tabs, const QString& name);

private:
    static const char* KeyOf(int kind);
};

/*
 * Loads a skin's title-bar pictures and places the window buttons by the sizes of those pictures,
 * so Load must come before WindowButtonRect.
 */
#include "mainwindow/CTitleImages.h"

#include <utility>

#include <QHash>

#include "app/CGlobalContext.h"

void CTitleImages::Load(const QString& skinFolder)
{
    // The main window and each of its tear-off windows show the same pictures: read once a folder,
    // shared after (a copied QImage shares its pixels). GUI thread.
    static QHash<QString, CTitleImages> loaded;
    const auto found = loaded.constFind(skinFolder);
    if (found != loaded.constEnd()) {
        *this = *found;
        return;
    }
    const QString folder = skinFolder + "/TabImages/";
    const std::pair<QImage*, const char*> files[] = {
        {&addtab, "addtab"}, {&addtab_pass, "addtab_pass"}, {&tab_list, "tab_list"},
        {&tab_list_pass, "tab_list_pass"}, {&title, "title"}, {&blank, "blank"}, {&close, "close"},
        {&close_pass, "close_pass"}, {&min, "min"}, {&min_pass, "min_pass"}, {&max, "max"},
        {&max_pass, "max_pass"}, {&reinstate, "reinstate"}, {&reinstate_pass, "reinstate_pass"},
        {&user, "user"}, {&user_pass, "user_pass"}, {&setting, "setting"}, {&setting_pass, "setting_pass"},
        {&cpu, "cpu"}, {&alarm_voice_on, "alarm_voice_on"}, {&alarm_voice_off, "alarm_voice_off"},
        {&alarm_warning, "alarm_warning"}};
    // Each entry holds the address of a member, so `load` fills this object directly. A file that
    // cannot be read leaves its image null, with width and height 0, and that result is cached
    // too.
    for (const auto& file : files)
        file.first->load(folder + file.second + ".png");
    loaded.insert(skinFolder, *this);
}

QRect CTitleImages::WindowButtonRect(WindowButton button, int width) const
{
    const int top = CGlobalContext::GetInstance()->Top;
    // `right` is the left edge of the close button, and the others line up leftwards from it: 1000
    // wide in style 2 with buttons 30 wide, Close starts at 960, Max at 930 and Min at 900.
    const int right = width - (CGlobalContext::GetInstance()->Style == 2 ? 10 : 0) - close.width();
    switch (button) {
    case Close: return QRect(right, top, close.width(), close.height());
    case Max: return QRect(right - max.width(), top, max.width(), max.height());
    case Restore: return QRect(right - reinstate.width(), top, reinstate.width(), reinstate.height());
    case Min: return QRect(right - max.width() - min.width(), top, min.width(), min.height());
    }
    return QRect();
}

#pragma once
// The pictures of the painted title bars of the main window and the tear-off windows, from the
// skin's "/TabImages/" folder; a missing picture is empty and takes no room.

#include <QImage>
#include <QRect>
#include <QString>

struct CTitleImages {
    QImage addtab, addtab_pass, tab_list, tab_list_pass, title, blank, close, close_pass, min, min_pass, max,
        max_pass, reinstate, reinstate_pass, user, user_pass, setting, setting_pass, cpu, alarm_voice_on,
        alarm_voice_off, alarm_warning;

    enum WindowButton { Close, Max, Restore, Min };

    void Load(const QString& skinFolder);
    // Where a window button of a title bar `width` wide lies: at the skin's top offset, from the
    // right edge (10 pixels in from it in the white skin).
    QRect WindowButtonRect(WindowButton button, int width) const;
};

#pragma once
// The delayed tool tips of the painted title bars (main window and tear-off windows): a second after
// the pointer reached a control, its text shows if the pointer still rests on it.

#include <QRect>

class QObject;
class QWidget;

class CTitleTip {
public:
    static constexpr int kDelayMs = 1000;

    // Runs `slot` (a SLOT() text) of `window` once after the delay; nothing for a null slot.
    static void Schedule(QObject* window, const char* slot);
    // Shows the translated `key` at the cursor when the cursor lies inside `area` of `window`.
    static bool ShowIfOn(QWidget* window, const QRect& area, const char* key);
};

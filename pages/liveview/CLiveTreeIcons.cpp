/*
 * Maps an icon kind and state to a picture name and uses that same table to decide whether the
 * skin is asked for an icon.
 */
#include "CLiveTreeIcons.h"

#include <QString>

#include "widgets/CWidgetSkin.h"

QString CLiveTreeIcons::Name(int kind, int state)
{
    static const char* const names[5][4] = {
        {"Group", nullptr, nullptr, nullptr},
        {"DVROnline", "DVROffline", nullptr, nullptr},
        {"CameraMonitor", "CameraOnline", "CameraMonitor", "CameraPlayback"},
        {"IPCOnline", "IPCOffline", "IPCMonitor", "IPCPlayback"},
        {"AlarmIn", "AlarmOut", nullptr, nullptr},
    };
    // The range tests must precede the table lookup. Kind 2 with state 3 gives "CameraPlayback";
    // kind 0 with state 1 gives an empty string.
    if (kind < 0 || kind > 4 || state < 0 || state > 3 || !names[kind][state])
        return QString();
    return QString::fromLatin1(names[kind][state]);
}

QIcon CLiveTreeIcons::Get(int kind, int state)
{
    // The skin's one set of tree icons, loaded and kept by the skin pictures.
    const QIcon* icon = Name(kind, state).isEmpty() ? nullptr : CWidgetSkin::TreeIcon(kind, state);
    return icon ? *icon : QIcon();
}

#include "CLiveTreeIcons.h"

#include <QHash>
#include <QString>

#include "app/CGlobalContext.h"

QString CLiveTreeIcons::Name(int kind, int state)
{
    static const char* const names[5][4] = {
        {"Group", nullptr, nullptr, nullptr},
        {"DVROnline", "DVROffline", nullptr, nullptr},
        {"CameraMonitor", "CameraOnline", "CameraMonitor", "CameraPlayback"},
        {"IPCOnline", "IPCOffline", "IPCMonitor", "IPCPlayback"},
        {"AlarmIn", "AlarmOut", nullptr, nullptr},
    };
    if (kind < 0 || kind > 4 || state < 0 || state > 3 || !names[kind][state])
        return QString();
    return QString::fromLatin1(names[kind][state]);
}

QIcon CLiveTreeIcons::Get(int kind, int state)
{
    const QString name = Name(kind, state);
    if (name.isEmpty())
        return QIcon();
    // GUI thread only, like the trees that use it.
    static QHash<QString, QIcon> cache;
    const QString path = CGlobalContext::GetInstance()->ResourcePath + "/TreeIcon/" + name + ".png";
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.insert(path, QIcon(path));
    return found.value();
}

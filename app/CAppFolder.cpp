/*
 * Finds the program's folder, also before the application object exists, by resolving the running
 * process's own link.
 */
#include "app/CAppFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

QString CAppFolder::Path()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

#include "widgets/CMainWindowLink.h"

#include <QObject>
#include <QPointer>

namespace {
QPointer<QObject> g_mainWindow;
}

void CMainWindowLink::Set(QObject* mainWindow)
{
    g_mainWindow = mainWindow;
}

QObject* CMainWindowLink::Get()
{
    return g_mainWindow.data();
}

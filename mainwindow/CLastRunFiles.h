#pragma once
// lastPage.xml and preview.xml of the organisation folder, written as the application quits when
// Basic/Init is 2 and Basic/RecoverPreview is true respectively.

#include <QList>
#include <QString>

class QTabWidget;

class CLastRunFiles {
public:
    static void Save(const QTabWidget* main, const QList<QTabWidget*>& tearOffs);
    static bool SaveLastPage(const QString& path, const QTabWidget* main, const QList<QTabWidget*>& tearOffs);
    static bool SavePreview(const QString& path);
    // Normal layouts: 1, 4, 6, 8, 9, 16, 25, 36, 49, 64 windows.
    static int ScreenNumber(int windowsPerPage);
};

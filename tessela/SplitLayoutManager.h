#pragma once
// Process-wide surroundings of the grid library: skin and organisation folders, the skin style and the
// twenty window layouts (ten normal, ten custom).

#include "SplitLayout.h"

#include <QPixmap>
#include <QSize>
#include <QString>

class SplitLayoutManager {
public:
    static SplitLayoutManager* GetInstance();
    static void ReleaseInstance();
    // Builds the manager anew as if the program ran from applicationFolder (tests and tools).
    static SplitLayoutManager* ResetInstance(const QString& applicationFolder);

    // From the layout file, else the built-in layouts.
    void LoadLayouts();
    static SplitLayout BuiltInLayout(int index);
    static bool IsValidLayout(const SplitLayout& layout);

    static void LayoutToMarks(const SplitLayout& layout, SplitMarkGrid& grid);
    static void MarksToLayout(const SplitMarkGrid& grid, SplitLayout& layout);
    static bool IsMarkLine(const SplitMarkGrid& grid, int r1, int c1, int r2, int c2);
    QPixmap MakeLayoutIcon(int kind, int index, const QString& background, const QString& line) const;
    static QPixmap SplitPixmapH(const QString& path, int frames, int frame);

    // Style sheet of the skin's Qss folder with ".*?" replaced by the skin folder; empty when missing.
    QString ReadStyleSheet(const QString& name) const;

    QString skinFolder;
    int style = 0;
    QString qssFolder;
    QString orgFolder;
    SplitLayout normalLayouts[10];
    SplitLayout customLayouts[10];
    QSize iconSize;
    QString splitInfoPath;

private:
    explicit SplitLayoutManager(const QString& applicationFolder);
};

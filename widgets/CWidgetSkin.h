#pragma once
// The skin values the client's widgets read from the global context: style, folders, the tree
// icons, frames cut from sprite pictures and the painting colours of QPainterColor.ini.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class CWidgetSkin {
public:
    static constexpr int kDarkStyle = 1;
    static constexpr int kWhiteStyle = 2;

    static int Style();
    static bool IsDark() { return Style() == kDarkStyle; }
    // Absolute skin folder without trailing separator, and a file below it ("/Dialog/file.png").
    static QString Folder();
    static QString Picture(const QString& relative) { return Folder() + relative; }
    static QString QssFolder();
    // A transparent icon 1 pixel wide: list and combo rows that show it stay 24 pixels high.
    static const QIcon& RowSpacerIcon();

    // The context's tree icon of a node kind and state; null for an unused pair.
    static const QIcon* TreeIcon(int kind, int state);
    // Frame `index` of a picture of `count` frames side by side (H) or stacked (V); empty for an
    // empty path, a count below 1 or an unreadable picture.
    static QPixmap SplitPixmapH(const QString& path, int count, int index);
    static QPixmap SplitPixmapV(const QString& path, int count, int index);

    // Tool-button colours of "/QPainterColor.ini": text "PTBQFont1" (a grey level), background
    // "PTBBG1".."PTBBG3".
    static QColor ToolButtonTextColor();
    static QColor ToolButtonBackground();

    // Whether maximising covers the whole screen right now (Maxtype on and the main window maximised).
    static bool MaximisedOverWholeScreen();
};

#pragma once
// Pictures of the skin folder, and frames cut out of a sprite laid left to right.

#include <QPixmap>
#include <QString>

class CSkinPixmap {
public:
    // The skin folder's picture at `relative` ("/TabImages/bg.png"); null when missing.
    static QPixmap Load(const QString& relative);
    // Frame `index` of `count` frames of equal width; empty for an empty path or a count below 1.
    static QPixmap SplitPixmapH(const QString& path, int count, int index);
    // The style-sheet text that draws a skin picture as a border image.
    static QString BorderImage(const QString& relative);
};

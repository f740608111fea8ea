#pragma once
// Pictures of the skin folder as the login dialogs use them (frames of sprites: CSkinPictures).

#include <QPixmap>
#include <QString>

class CSkinPixmap {
public:
    // The skin folder's picture at `relative` ("/TabImages/bg.png"); null when missing.
    static QPixmap Load(const QString& relative);
    // The style-sheet text that draws a skin picture as a border image.
    static QString BorderImage(const QString& relative);
};

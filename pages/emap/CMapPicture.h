#pragma once
// Reading a map picture. A picture file tells its size in a few header bytes but takes width ×
// height × 4 bytes once decoded, so a small file can name a picture of gigabytes: the size is read
// first and a picture beyond kMaxSide on either side is refused, never decoded.

#include <QPixmap>
#include <QString>

class CMapPicture {
public:
    static constexpr int kMaxSide = 8192;

    // Empty when the file is a picture the maps can show; otherwise the reason, for the user.
    static QString Problem(const QString& path);
    // The picture, or a null pixmap when it cannot be shown (the reason goes to the debug output).
    static QPixmap Load(const QString& path);
};

#pragma once
// Map pictures for the e-map tests: one colour, a white frame and a diagonal, so a map shows where
// it lies and how far it is zoomed.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include "testsupport/TempQtFolder.h"

inline QString WriteTestPicture(const TempQtFolder& folder, const QString& name, int w = 800, int h = 600,
                                QColor colour = QColor(70, 110, 90))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawRect(2, 2, w - 4, h - 4);
    painter.drawLine(0, 0, w, h);
    painter.drawLine(0, h, w, 0);
    painter.end();
    folder.MakeFolder(QStringLiteral("pictures"));
    const QString path = folder.Path(QStringLiteral("pictures/") + name);
    image.save(path);
    return path;
}

// A grey PNG of w × h pixels written row by row, so a picture of gigabytes once decoded is made in a
// file of a few MB without ever being held whole.
bool WriteHugePicture(const QString& path, int w, int h);

#pragma once
// What a window shows on the X screen, for tests that look at the simulator's video: the window's
// pixels, and whether a pixel is the red of a simulated channel (video coding shifts it a little).

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

inline bool IsRed(const QColor& c)
{
    return c.red() > 170 && c.green() < 80 && c.blue() < 80;
}

inline QImage Shot(QWidget* widget)
{
    return QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
}

// The middle of the window is the channel's red.
inline bool ShowsRed(QWidget* widget)
{
    const QImage shot = Shot(widget);
    return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
}

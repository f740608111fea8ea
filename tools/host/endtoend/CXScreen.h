#pragma once
// The X screen as a user meets it: windows found by name, the pointer moved and clicked through the
// XTEST extension (the events the X server would get from a mouse), and the pixels a window shows.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class CXScreen {
public:
    using Window = unsigned long;

    CXScreen();
    ~CXScreen();
    CXScreen(const CXScreen&) = delete;
    CXScreen& operator=(const CXScreen&) = delete;

    // Empty when the display is open and has XTEST, otherwise what is missing.
    QString Problem() const { return m_problem; }

    // A child of the root window whose name is `name`, or 0.
    Window TopLevel(const QString& name) const;
    bool IsInside(Window window, Window ancestor) const;
    bool IsShown(Window window) const;
    // A point of `window` in root coordinates.
    QPoint ToRoot(Window window, const QPoint& at) const;

    void Click(const QPoint& rootPoint) const;
    void DoubleClick(const QPoint& rootPoint) const;
    // Presses the left button at `from`, moves the pointer to `to` in small steps, lingers and lets go.
    void Drag(const QPoint& from, const QPoint& to) const;
    // What `window` shows in `rect` (its own coordinates); null when it cannot be read.
    QImage Pixels(Window window, const QRect& rect) const;
    QImage WholeWindow(Window window) const;
    // Asks the window to close, as a window manager's close button does.
    void Close(Window window) const;

private:
    void Clicks(const QPoint& rootPoint, int count) const;

    void* m_display = nullptr;   // Display*; Xlib's names stay out of the tests' sources
    QString m_problem;
};

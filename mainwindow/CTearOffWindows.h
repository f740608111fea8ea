#pragma once
// The main window's 17 tear-off windows: top-level tab windows made at start, each reporting its
// drags and its searches to the main window; and moving a dragged tab between the windows: onto
// the tab strip of a shown window it lands on, else into the first hidden window, opened where the
// tab was let go.

#include <QList>
#include <QPoint>
#include <QString>

class ChildTabWidget;
class FatherTabWidget;
class QTabWidget;
class QWidget;

class CTearOffWindows {
public:
    static constexpr int kCount = 17;

    explicit CTearOffWindows(FatherTabWidget& window) : m_window(window) {}

    void Create();
    void Delete();
    ChildTabWidget* At(int index) const { return m_windows[index]; }
    QList<QTabWidget*> All() const;
    // The tabs open in all of them.
    int TabCount() const;
    // A shown window with a tab of that name, and the tab's index; null when none has one.
    ChildTabWidget* FindShown(const QString& name, int& index) const;
    // Whether a tab of that name lies in one of the windows before the first hidden one.
    bool LeadingShownHold(const QString& name) const;

    // A tab dragged out of the main window, let go at `pos`.
    void DragOutOfMain(int index, const QPoint& pos);
    // A tab dragged out of a tear-off window: onto the main window's strip, another window's, or a new one.
    void DragOutOf(ChildTabWidget* source, int index, const QPoint& pos);

private:
    // Whether `pos` lies on the strip of `window`, as high as the main window's tab bar.
    bool StripContains(const QWidget* window, const QPoint& pos) const;
    static void MoveToFront(QTabWidget* source, int index, QTabWidget* target);
    bool OpenInHidden(QTabWidget* source, int index, const QPoint& pos);
    ChildTabWidget* ShownAt(const QPoint& topLeft) const;

    FatherTabWidget& m_window;
    ChildTabWidget* m_windows[kCount] = {};
};

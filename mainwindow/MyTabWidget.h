#pragma once
// The base of the main window: a tab widget that can put itself inside the host's browser window
// and follows the host's show and move commands there.

#include <QRect>
#include <QTabWidget>

class QWindow;

class MyTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit MyTabWidget(QWidget* parent = nullptr);

    // Re-parents the native window into the window the host names and leaves it hidden at 10 x 10
    // for the host to place; the window attached before (or 0) shows it again. Always true.
    bool AttachToBrowser(quint64 browserWindow = 0);
    void showBrowser();
    void moveBrowser(const QRect& rect);
    quint64 BrowserWindow() const { return m_browserWindow; }
    QRect SavedGeometry() const { return m_savedGeometry; }

private:
    void ApplyOnce(int ms, const std::function<void()>& action);

    quint64 m_browserWindow = 0;
    QWindow* m_browser = nullptr;
    int m_offsetX = 0;
    int m_offsetY = 0;
    QRect m_savedGeometry;
};

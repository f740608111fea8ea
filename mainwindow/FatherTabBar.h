#pragma once
// The painted tab bar of the main window and of the tear-off windows: 100-pixel tabs drawn from the
// skin's tab pictures, only the first tabs that fit shown, and a tab released above or below the
// bar reported as dragged out (the launcher tab stays). In the white skin a tab shows its page name drawn
// into a picture instead of its text.

#include <QColor>
#include <QTabBar>

class FatherTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int kTabWidth = 100;
    static constexpr int kTabHeight = 36;
    // The white skin's tabs hold a 100 x 64 picture.
    static constexpr int kPictureTabHeight = 64;
    // The colour a tab's text keeps once the pointer moved over the bar while it was current.
    static const QColor kTouchedTextColour;

    // `preview`: a drag out of the bar shows a small picture of the page (the tear-off windows' bars).
    explicit FatherTabBar(QWidget* parent = nullptr, bool preview = false);
    ~FatherTabBar() override;
    // The preview's size for a page picture of `page`: at most 300 on its longer side.
    static QSize PreviewSize(const QSize& page);
    // The number of tabs the bar shows; the others are reached through the tab-list menu.
    void SetTabCount(int visible);
    int VisibleCount() const { return m_visible; }
    // The picture of a page name below the skin folder ("/TabImages/..."); empty for a name of no page.
    static QString TabPicture(const QString& name);
    // Draws a tab's picture anew from the name in its data, in `colour` (the white skin only).
    void UpdateTabIcon(int index, Qt::GlobalColor colour);

signals:
    void sig_tabDrag(int index, QPoint globalPos);
    void sig_tabcount0();

protected slots:
    void onCurTabChanged(int index);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabInserted(int index) override;

private:
    void ApplyVisibility();
    // The white skin's first pass over a tab: its name moves into the data and is drawn as its picture.
    void MakePictureTab(int index, bool current);
    void PlaceCloseButton(int index, QRect& textRect);
    bool IsLauncher(int index) const;
    class QLabel* m_previewLabel = nullptr;
    QWidget* m_preview = nullptr;
    int m_visible = 1000;
    int m_pressed = -1;
};

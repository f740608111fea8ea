#pragma once
// The colour strip of the time line: one colour per second, painted in runs of equal colour.

#include <QFrame>

#include <vector>

class CTimerLine : public QFrame {
    Q_OBJECT
public:
    explicit CTimerLine(QWidget* parent = nullptr);
    void SetCount(int count);
    void SetTimerPeriod(const unsigned int* colours);
    int Count() const { return static_cast<int>(m_colours.size()); }
    // The rectangles a paint of the given width draws: (left, right, colour) each.
    struct Run {
        int left;
        int right;
        unsigned int colour;
    };
    std::vector<Run> Runs(int width) const;

signals:
    void sig_mouseDbClick(int nColor);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<unsigned int> m_colours;
};

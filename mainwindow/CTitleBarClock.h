#pragma once
// The clock of the main window's title bar: a label that shows the time as "hh:mm:ss", refreshed by
// the window's clock timer every second, and as wide as that text needs in the label's font.

#include <QRect>
#include <QString>

class CMyLabel;
class QWidget;

class CTitleBarClock {
public:
    // The label "labTime" on `window`, showing the time now.
    void Create(QWidget* window);
    void Delete();
    void Update();
    // 0 while there is no label.
    int Width() const;
    void Place(const QRect& area);

private:
    QString m_text;
    CMyLabel* m_label = nullptr;
};

#pragma once
// The box of a row's buttons in the Operation column. It places its shown buttons side by side, left,
// centred in the row's height, itself: a layout per row posts a layout request per row, and a
// refill of thousands of rows spends most of its time on them.

#include <QWidget>

class CDeviceRowButtons : public QWidget {
public:
    static constexpr int kButtonSize = 18;
    static constexpr int kSpacing = 10;

    CDeviceRowButtons() = default;

    // Places the shown buttons again; call after showing or hiding one.
    void Place();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

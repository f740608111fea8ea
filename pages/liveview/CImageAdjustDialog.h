#pragma once
// Brightness, contrast, saturation and hue of the live decoding of one window's channel; the values
// go to the live-view handle, which aims at the active window of the screen being adjusted.

#include "widgets/CTitleDialog.h"

class QLabel;
class QPushButton;
class QSlider;

class CImageAdjustDialog : public CTitleDialog {
    Q_OBJECT
public:
    CImageAdjustDialog(int screen, QWidget* parent = nullptr);

    void SetCurrentWnd(int wnd);
    int Screen() const { return m_screen; }
    QSlider* Brightness() const { return m_sldBrightness; }
    QSlider* Contrast() const { return m_sldContrast; }
    QSlider* Saturation() const { return m_sldSaturation; }
    QSlider* Hue() const { return m_sldHue; }

public slots:
    void slot_ColorChanged(int value);
    void slot_ContrastChanged(int value);
    void slot_SaturationChanged(int value);
    void slot_HueChanged(int value);
    void slot_btnResetclick();
    void slot_btnQuitclick();
    void slot_SetColorPose(int nlight, int nContrast, int nsaturation, int nHue);

private:
    void BuildForm(QDialog* content);
    void Send(int brightness, int contrast, int saturation, int hue);
    void SetAll(int brightness, int contrast, int saturation, int hue);

    int m_screen;
    QLabel* m_labBrightness = nullptr;
    QLabel* m_labHue = nullptr;
    QLabel* m_labContrast = nullptr;
    QLabel* m_labSaturation = nullptr;
    QSlider* m_sldBrightness = nullptr;
    QSlider* m_sldHue = nullptr;
    QSlider* m_sldContrast = nullptr;
    QSlider* m_sldSaturation = nullptr;
    QPushButton* m_btnReset = nullptr;
    QPushButton* m_btnQuit = nullptr;
};

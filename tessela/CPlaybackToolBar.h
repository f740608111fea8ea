/*
 * Joins two interchangeable position views with one row of controls. An owner listens to the
 * signals, then reports the actual state back through the setters; ChangeViewType decides whether
 * the file slider or the time line is visible.
 */
#pragma once
// The bar under a playback grid: the file progress slider or the 24-hour time line above one row of
// buttons. It keeps no playback state; every press leaves as a button code.

#include "TesselaTypes.h"

#include <QFrame>

class CLinSliderWidget;
class CPictureIcon;
class CPlaybackSliderWidget;
class CVideoPicButton;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

// Pointers without ownership, filled by BuildForm; Qt's parent links decide when the objects die.
struct CPlaybackToolBarUi {
    QVBoxLayout* verticalLayout = nullptr;
    CLinSliderWidget* m_fileTypeWidget = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    CPlaybackSliderWidget* m_timerTypeWidget = nullptr;
    QWidget* widget_2 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    CVideoPicButton* m_downloadBtn = nullptr;
    CVideoPicButton* m_openBtn = nullptr;
    CVideoPicButton* m_screenshotBtn = nullptr;
    CVideoPicButton* m_saveBtn = nullptr;
    CVideoPicButton* m_clipBtn = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    CVideoPicButton* m_slowBtn = nullptr;
    CVideoPicButton* m_playBtn = nullptr;
    CVideoPicButton* m_stopBtn = nullptr;
    CVideoPicButton* m_quickBtn = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    CPictureIcon* m_audioBtn = nullptr;
    QSlider* m_audioSlider = nullptr;
    CVideoPicButton* m_typeBtn = nullptr;
    QPushButton* m_btnFreezePlay = nullptr;
    QToolButton* m_btn1 = nullptr;
    CVideoPicButton* m_btn4 = nullptr;
    QToolButton* m_btn6 = nullptr;
    CVideoPicButton* m_btn8 = nullptr;
    QToolButton* m_btn9 = nullptr;
    QToolButton* btnPVplayer = nullptr;
};

class CPlaybackToolBar : public QFrame {
    Q_OBJECT
public:
    explicit CPlaybackToolBar(QWidget* parent = nullptr);
    ~CPlaybackToolBar() override;

    void SetVoiceValue(int value);
    void SetProgressValue(int value);
    void SetWndBtnState(int btnType, int state);
    // The two flags are independent: audio can be off while the playback controls stay on.
    void SetToolBtnEnable(bool buttons, bool audio);
    void ChangeViewType(int type);
    int ViewType() const { return m_viewType; }
    // The first three values are the chosen start, the last three the end of the day.
    void GetSelectedTime(short& h, short& m, short& s, short& eh, short& em, short& es) const;
    void SetTimerSliderPose(short& h, short& m, short& s);
    // Needs one colour for each second of the day, 86400 in all; null is ignored.
    void SetTimerPeriod(const unsigned int* colours);
    // The const covers the pointers, not the widgets behind them, so callers can change those.
    const CPlaybackToolBarUi& Ui() const { return *m_ui; }
    // The tool tip the bar shows over a watched button now; empty for others.
    QString HoverText(QObject* button) const;

signals:
    void wndBtnClicked(Btn_type_EX btnType);
    void voiceChanged(int);
    // Sent when the file slider is released, with its value from 0 to 1000.
    void playposeChanged(int);
    // Carries no time; a receiver fetches it with GetSelectedTime.
    void sig_TimerSliderMoved();
    void sig_TimerSliderDbClicked();
    void wndfullScreen();

public slots:
    void OnWndBtnClicked();
    void StepValueChanged(int);
    void slot_sliderPresed();
    void slot_onBtnRelease();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void SetUp();
    void Connect();

    CPlaybackToolBarUi* m_ui = nullptr;
    // True from press to release of the file slider; SetProgressValue is ignored meanwhile.
    bool m_progressHeld = false;
    // Flips with each press of m_btnFreezePlay and picks the next code and label.
    bool m_freezeOn = false;
    // Set through ChangeViewType, which keeps it in line with the visible view.
    int m_viewType = PLAYBACK_VIEW_TIME;
};

/*
 * Takes mouse input for one cell and hands it back as signals that carry points, codes or the
 * surface itself. Events of watched objects arrive through eventFilter, the widget's own through
 * the protected overrides. Setters called from outside choose how mouse and picture behave; the
 * flags behind them are plain members without a lock, so calls belong on the GUI thread. The
 * surface keeps only its index in the grid, and its owner connects the signals to learn what
 * happened.
 */
#pragma once
// The video surface of a cell: holds the picture label the video is drawn into, fits it to the cell's
// aspect mode, draws the selection frame and turns the mouse into PTZ commands, rectangle selections
// and remote-control messages.

#include "TesselaTypes.h"

#include <QFrame>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>

// Only pointers to these types appear here, so declarations are enough and users of the header are
// spared their includes.
class QLabel;
class QMyLabel;
class QTreeWidgetItem;

class QSubWidget : public QFrame {
    Q_OBJECT
public:
    using TickSource = uint32_t (*)();

    QSubWidget(QWidget* parent, int index);
    ~QSubWidget() override;

    void SetFunctionParam(int mode);
    void SetRemoteControl(bool on) { m_remoteControl = on; }
    bool IsRemoteControl() const { return m_remoteControl; }
    void EnableRefresh(bool on);
    bool UpdateEnable() const;
    // Only stores the flag, as SetRemoteControl does; no repaint is requested here.
    void SetSelected(bool on) { m_selected = on; }
    bool IsSelected() const { return m_selected; }
    void SetText(const QString& text);
    void ResetWnd();
    void ShowAlarm(bool on);
    void SetTourCell();
    void setScaseType(WndScase mode);
    WndScase getScaseType() const { return m_scase; }
    void GetVideoSize(int& width, int& height) const;
    void SetVideoSize(int width, int height);
    void SetPtzCursor(int code);
    int GetIndex() const { return m_index; }
    // Reads another flag than IsRectangleMode, so nothing in these members alone keeps the two
    // modes apart.
    bool IsPtzMode() const { return m_ptzDrag; }
    bool IsRectangleMode() const { return m_rectangle; }
    void SetFrameBuffer(ulong dwBuffer, int nWidth, int nHeight);
    QMyLabel* PictureLabel() const { return m_label; }
    QLabel* AlarmBadge() const { return m_alarmBadge; }
    int PointerDirection() const { return m_pointerDirection; }

    // Direction code of an offset from the centre (y grows downward).
    static int GetDirection(int dx, int dy);
    // The clock that throttles remote-control move messages (tests give their own).
    static void SetTickSource(TickSource source);

signals:
    void action(QSubWidget*);
    void sig_rightBtnClick();
    void DoubleClickVideoWidget(int, int);
    void ExchangeDisplay(int, int);
    void sig_sendPtzCommand(int nCommand, int nType);
    void sig_RectanglePoint(int, QPoint start, QPoint cur);
    void sig_selectRegion(int, QPoint start, QPoint end);
    void sig_mouseRelease();
    void sig_sendMouseMsg(int nMouseType, int nDownUp, QPoint pt);
    void sig_DragEvent(QTreeWidgetItem*, int);

public slots:
    // Takes the arguments of SetFrameBuffer, in a form a signal can be connected to.
    void slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight);
    void slot_DragEvent(QTreeWidgetItem* item);
    void slot_VideoResize(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPicture();
    void UpdateCentre();
    void PlaceAlarmBadge();
    void SetRatio(int width, int height);
    void OnLabelPress(QMouseEvent* event);
    void OnLabelRelease(QMouseEvent* event);
    void OnLabelMove(QMouseEvent* event);
    void OnLabelWheel(QWheelEvent* event);
    void StopRunningPtz();

    // Owned by the surface and freed with it; null until an image is set.
    std::unique_ptr<QImage> m_frameImage;
    // The ratio and stream sizes both start at 0 by 0, so neither can serve as a divisor before it
    // is set.
    int m_ratioHeight = 0;
    int m_ratioWidth = 0;
    int m_streamHeight = 0;
    int m_streamWidth = 0;
    // The same mode CTessela::getScaseType reports for an index without a cell.
    WndScase m_scase = SCASE_FILL;
    // Starts at 0, a number startTimer() never gives a running timer; m_zoomTimer does the same.
    int m_rectangleTimer = 0;
    int m_index = 0;
    bool m_ptzDrag = false;
    bool m_rectangle = false;
    bool m_leftHeld = false;
    bool m_remoteControl = false;
    int m_centreX = 0;
    int m_centreY = 0;
    int m_deadZoneX = 0;
    int m_deadZoneY = 0;
    bool m_selected = false;
    int m_pointerDirection = 0;
    int m_runningPtz = 0;
    QPoint m_currentPoint;
    QPoint m_startPoint;
    QMyLabel* m_label = nullptr;
    int m_zoomTimer = 0;
    // Held in 64 bits, whereas a TickSource counts in 32 bits and wraps around.
    qint64 m_lastWheelTime = 0;
    int m_runningZoom = 0;
    QLabel* m_alarmBadge = nullptr;
};

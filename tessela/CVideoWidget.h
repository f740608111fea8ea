/*
 * Keeps the per-window state that the grid and its clients query, and declares two groups of
 * signals. sig_setBtnCheck, sig_resetWnd, sig_wndMesInfo and sig_hideTit are requests the cell
 * connects to its own slots; the others carry events outward to the parent. SetSelected,
 * GetSpeedInfo and the slots behind the first three requests are virtual, so a subclass can extend
 * them without touching the connections. Most of the picture settings are handed on to the
 * QSubWidget and not stored here.
 */
#pragma once
// One video window of the grid: the video surface, the instant-playback strip while it is open, the
// window's texts and button states. Its events leave as signals carrying its window index.

#include "TesselaTypes.h"

#include <QFrame>
#include <QPoint>

#include <ctime>

class CTessela;
class CTimePlayBackWidget;
class QSubWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class CVideoWidget : public QFrame {
    Q_OBJECT
public:
    // The index is passed on to the surface as well, and both put it into the signals they send.
    CVideoWidget(QWidget* parent, int index);

    virtual void SetSelected(bool on);
    virtual QString GetSpeedInfo();

    int WndIndex() const { return m_wndIndex; }
    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    QString FullTitle() const { return m_fullTitle; }
    bool IsSelected() const { return m_selected; }
    bool ZoomOn() const { return m_zoomOn; }
    bool RecordOn() const { return m_recordOn; }
    bool AudioOn() const { return m_audioOn; }
    bool InstantOn() const { return m_instantOn; }
    QSubWidget* Surface() const { return m_subWidget; }
    // Null while no strip is open. Don't keep the pointer: ClosePlayBackSlider schedules the strip
    // for deletion.
    CTimePlayBackWidget* PlayBackStrip() const { return m_timePlayBack; }

    void SetFunctionParam(int mode);
    void SetPtzCursor(int code);
    void setMousMsg(bool on);
    bool mousMsg() const;
    bool UpdateEnable() const;
    void EnableRefresh(bool on);
    void SetText(const QString& text);
    void setScaseType(WndScase mode);
    WndScase getScaseType() const;
    void GetVideoSize(int& width, int& height) const;
    void SetVideoSize(int width, int height);
    void ChangeFreeze(bool on);
    QWidget* GetHWND() const;
    void hideTit();
    void OpenPlayBackSlider();
    void ClosePlayBackSlider();
    // Does nothing while the strip is closed, so late position updates do no harm.
    void SetPlayBackSliderPos(int value, time_t time);
    void SetTourCount(int count);

signals:
    void sig_activWnd(int nWndIndex);
    void sig_OnMouseRightBtnClick(int nWndIndex);
    void sig_OnBtnClick(int nWndIndex, Btn_type_EX btnType);
    void sig_dbWndclick(int nWndIndex, int nParam);
    void sig_setBtnCheck(Btn_type_EX btnType, bool bCheck);
    void sig_resetWnd();
    void sig_wndMesInfo(WndMessage_type type, int nParam1, QString strParam2);
    void sig_sendPtzCommand(int, int, int);
    void sig_RectanglePoint(int, QPoint, QPoint);
    void sig_DragEvent(QTreeWidgetItem*, int);
    void sig_hideTit();
    void sig_btnStopClick(int, bool);
    void sig_btnCloseClick(int);
    void sig_ReplaySeek(int, int);

public slots:
    virtual void slot_setBtnCheck(Btn_type_EX btnType, bool bCheck);
    virtual void slot_resetWnd();
    virtual void slot_wndMesInfo(WndMessage_type type, int nParam1, QString strParam2);

    void slot_wndBtnClick(Btn_type_EX btnType);
    void slot_onMousePress(QSubWidget* pWidget);
    void slot_OnMouseRightClick();
    void slot_dbVideoWidget(int, int);
    void slot_sendPtzCommand(int, int);
    void slot_RectanglePoint(QPoint, QPoint);
    void slot_SendClose();
    void btnRemoteControlClick();
    void slot_hideTit();
    void slot_btnStopClick(bool bPause);
    void slot_btnCloseClick();
    void slot_ReplaySeek(int);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    CTessela* Grid() const;
    // Whether the title bar may be shown over this cell now.
    bool MayShowTitle() const;

    QVBoxLayout* m_layout = nullptr;
    QSubWidget* m_subWidget = nullptr;
    // Non-null exactly while the strip is open; the open, close and position methods all decide by
    // it.
    CTimePlayBackWidget* m_timePlayBack = nullptr;
    int m_wndIndex = 0;
    bool m_selected = false;
    QString m_speedText;
    QString m_title;
    QString m_secondTitle;
    // Compared with WND_TYPE_ALARM in MayShowTitle; slot_resetWnd leaves it unchanged.
    int m_kind = 0;
    bool m_titleEnable = true;
    // m_title followed by m_secondTitle, rebuilt whenever either of them arrives by message.
    QString m_fullTitle;
    bool m_zoomOn = false;
    bool m_recordOn = false;
    bool m_audioOn = false;
    // Follows the life of the strip, not slot_setBtnCheck, which keeps no state for that button.
    bool m_instantOn = false;
};

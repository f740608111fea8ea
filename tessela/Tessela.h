/*
 * Declares a QWidget whose callers address cells by a window index that runs across all pages. The
 * cells sit in one vector, and the page number times the windows per page gives the index at which
 * the current page starts. The active, title bar and remote control windows are held as separate
 * indices that start at -1, which names no cell. Callers act through public methods and slots,
 * input can arrive through the overridden event handlers, and results go out as signals.
 */
#pragma once
// The grid of video windows that the library exports: cells laid out by window layouts and pages, one
// active cell, a title bar over the cell under the mouse and a tool bar by kind of grid. Every user
// action leaves as a signal that names the cell by its window index.

#include "TesselaTypes.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

#if defined(TESSELA_LIBRARY)
// TESSELA_LIBRARY has to be defined while the library itself is built and left undefined in
// clients, otherwise the class is marked for the wrong side of the library boundary.
#define TESSELA_EXPORT Q_DECL_EXPORT
#else
#define TESSELA_EXPORT Q_DECL_IMPORT
#endif

// Forward declarations suffice because the class uses these types by pointer or reference; code
// that calls into them needs their own headers.
class CMonitorToolBar;
class CPlaybackToolBar;
class CVideoTitleWidget;
class CVideoWidget;
class QTreeWidgetItem;
struct SplitLayout;

class TESSELA_EXPORT CTessela : public QWidget {
    Q_OBJECT
public:
    explicit CTessela(QWidget* parent = nullptr, _WND_TYPE type = WND_TYPE_LIVE, int count = 64);
    ~CTessela() override;

    static void SetLanguageFile(const QString& path);

    // Layout and pages
    void SetShowWndNo(int n);
    void OnNextPage();
    void OnPreviePage();
    int GetTotalPages() const;
    void GetShowMode(__WND_SHOW_MODE& mode) const;
    void CalcPageRect(QRect& rect, int n, QRect area) const;
    void updatePages();
    CVideoWidget* GetVideoWidget(int n) const;

    // Active cell, full screen, remote control
    void SetActiveWnd(int n);
    int activeWndNo() const { return m_activeWnd; }
    int GetCurrentWnd() const { return m_activeWnd; }
    void ChangeFull(bool full);
    void setMousMsg(int n, bool on);
    bool mousMsg(int n) const;

    // Texts and cell states
    void SetTitle(int n, QString text);
    void SetMessage(int n, QString text);
    void SetSpeedInfo(int n, int speed);
    QString GetSpeedInfo() const;
    void setAlarm(int n, QString text);
    void clearText();
    void setTour(int n, int count);
    void ResetWnd(int n);
    void SetWndBtnState(int n, Btn_type_EX btn, int state);
    void SetBtnCheck(int n, Btn_type_EX btn, bool on);
    void setBtnCheck(int n, Btn_type_EX btn);
    bool btncheck(int n, Btn_type_EX btn) const;

    // Video surface
    void* GetHWND(int n) const;
    void GetWindowRect(int n, int& width, int& height) const;
    void EnableRefresh(int n, bool on);
    bool UpdateEnable(int n) const;
    void SetFunctionParam(int n, int mode);
    void setScaseType(WndScase mode, int n);
    WndScase getScaseType(int n) const;
    void ExchangeDisplay(int a, int b);
    void ChangeFreeze(int n, bool on);

    // Instant playback
    void OpenPlayBackSlider(int n);
    void ClosePlayBackSlider(int n);
    void SetPlayBackSliderPos(int n, int value, long time);

    // Playback tool bar
    void SetToolBtnEnable(bool buttons, bool audio);
    void SetProgressValue(int n, int value);
    void SetVoiceValue(int n, int value);
    void ChangePlaybackViewType(PlaybackViewType type);
    void GetSelectedTime(short& h1, short& m1, short& s1, short& h2, short& m2, short& s2) const;
    void SetTimerSliderPose(short& h, short& m, short& s);
    void SetTimerPeriod(unsigned int* colours);

    // Live tool bar
    void addWidget(QWidget* w);
    void insertWidget(int i, QWidget* w);

    // Title bar
    void showTitle(int n);
    void hideTitle(int n);
    void hideTit();
    void setTitleShow(bool on);
    void setText(QString text, int n);
    void setChecked(Btn_type_EX btn, bool on, int n);
    void setTitleMousMsg(bool on, int n);
    void slot_wndBtnClick(Btn_type_EX btn);
    // Starts at -1, so test it before using it as a cell index.
    int TitleWnd() const { return m_titleWnd; }
    CVideoTitleWidget* TitleBar() const { return m_titleBar; }
    // Both tool bar pointers start out null; check the result before using it.
    CMonitorToolBar* MonitorToolBar() const { return m_monitorBar; }
    CPlaybackToolBar* PlaybackToolBar() const { return m_playbackBar; }
    int WndPerPage() const { return m_wndPerPage; }
    int CurrentPage() const { return m_page; }
    int WndCount() const { return m_wndCount; }

signals:
    void sig_wndNumberChanged(int nNum);
    void sig_activeWnd(int);
    void sig_OnRightMouseClick(int nWndIndex);
    void sig_OnWndBtnClick(int nWndIndex, Btn_type_EX btnType);
    void sig_btnStopClick(int nWndIndex, bool bPause);
    void sig_btnCloseClick(int nWndIndex);
    void sig_OnDbWndClick(int nWndIndex);
    void sig_SliderMoved(int nWndIndex, int nValue);
    void sig_SendPtzCommand(int nWndIndex, int nCommand, int nType);
    void sig_RectanglePoint(int nWndIndex, QPoint, QPoint);
    void sig_SelectRegion(int nWndIndex, QPoint, QPoint);
    void sig_DbClickWnd(int nWndIndex);
    void sig_VoiceChanged(int nWndIndex, int nValue);
    // Hands over a raw item pointer; a queued receiver would get it after the emitting call has
    // returned, when the item may already be gone.
    void sig_DragEvent(QTreeWidgetItem*, int);
    void sig_TimerSliderdbClicked(int nWndIndex);
    void sig_TimerSliderReleased(int nWndIndex);
    void sig_ChangeViewType(int nViewType);
    void sig_ChangeWnd(int nSrcWnd, int nDisWnd);
    void sig_btnDownload_click();
    void sig_sendMouseMsg(int, int, QPoint);
    void sig_Activechangebefor(int);
    void sig_OnStateChanged(Qt::WindowStates);
    void sig_SwitchVideo(int pageNum, int wndNum, int pageType);
    void sig_ReplaySeek(int nWndIndex, int nValue);

public slots:
    // Two overloads share this name, so a connection by member pointer has to pick one with
    // qOverload.
    void slot_changePageNo(int nNum);
    void slot_changePageNo(int type, int no);
    void slot_setActiveWnd(int nWndIndex);
    void slot_wndfullScreen();
    void slot_dbWndClick(int nWndIndex, int flag);

private slots:
    void slot_OnWndBtnClicked(Btn_type_EX btnType);
    void slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType);
    void slot_OnRightMouseClick(int nWndIndex);
    void slot_btnStopClick(int nWndIndex, bool bPause);
    void slot_btnCloseClick(int nWndIndex);
    void slot_SliderMoved(int value);
    void slot_VoiceChanged(int value);
    void slot_TimerSliderMoved();
    void slot_TimerSliderDbClick();
    void slot_MouseBtnRelease();

protected:
    // Called for objects on which this grid was installed as the filter; returning true keeps the
    // event from reaching the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildCells();
    void ApplyStyle();
    // Display area and tool bar for the grid's size and full-screen state.
    void LayOutDisplayArea();
    const SplitLayout& CurrentLayout() const;
    void HidePageCells();
    void LayOutPageCells();
    // Pages count from 0 and nothing is clamped here. With 64 cells and 9 per page, page 7 starts
    // at 63 and has one cell left, while page 8 would start at 72, past the last cell, so the page
    // number must be kept in range elsewhere.
    int PageFirst() const { return m_page * m_wndPerPage; }
    int PageEnd() const;
    void FillDisplayArea(int n);
    int PointAtTheWind(QEvent* event) const;
    void SetWndRecord(int n, bool on);
    void SetWndAudio(int n, bool on);
    void SetWndPlay(int n, bool on);
    bool IsActivePageCell() const;

public:
    // Public data: writing it directly runs none of the grid's code, so no new layout follows from
    // the write alone.
    int m_fullScreen = 0;

private:
    // The inline getters above are compiled into clients, so adding, removing or reordering
    // members here means rebuilding the clients too.
    int m_layoutKind = 0;
    int m_layoutIndex = 0;
    CVideoTitleWidget* m_titleBar = nullptr;
    int m_titleWnd = -1;
    int m_wndCount = 0;
    int m_wndPerPage = 0;
    // Raw pointers: clearing the vector deletes no cell.
    std::vector<CVideoWidget*> m_cells;
    // Holds a __WND_SHOW_MODE value as an int, so handing it out as the enum takes a cast.
    int m_showMode = SHOW_MODE_PAGE;
    int m_activeWnd = -1;
    int m_wndType = WND_TYPE_LIVE;
    CMonitorToolBar* m_monitorBar = nullptr;
    CPlaybackToolBar* m_playbackBar = nullptr;
    QWidget* m_disPlayRect = nullptr;
    QMap<int, int> m_dragEnable;
    char m_dragging = 0;
    int m_dragSrc = 0;
    int m_page = 0;
    int m_remoteWnd = -1;
    int m_pageBtn = 0;
};

#pragma once
// The live view page: a side panel with the organisation tree, the saved-view section and the PTZ
// panel beside a grid of live video windows. It registers its windows, follows the active window,
// relays the main window's window signals to its own windows, reopens windows of devices that came
// back, maps mouse PTZ and runs tours on page 0.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "TesselaTypes.h"

class CDecodePasswordDialog;
class CImageAdjustDialog;
class COrganizationswnd;
class CPTZwnd;
class CTessela;
class CPlayWndInfo;
class CViewTreeWidget;
class QAction;
class QComboBox;
class QMenu;
class QFrame;
class QPushButton;
class QTreeWidgetItem;

class CLiveViewWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindows = 75;
    static constexpr int kGridCells = 139;

    CLiveViewWidget(int nPageIndex, QWidget* parent = nullptr);
    ~CLiveViewWidget() override;

    int PageIndex() const { return m_nPageIndex; }
    // Gives every cell its native window, which video is drawn into, and the cells' records their
    // ids; once. The page does it once it is first on screen, or when a cell is first needed before.
    void MakeWindows();
    CTessela* Grid() const { return m_pTessela; }
    COrganizationswnd* OrgTree() const { return m_pOrgTree; }
    CPTZwnd* PtzPanel() const { return m_pPtzWnd; }
    CViewTreeWidget* ViewTree() const { return m_pViewTree; }
    CImageAdjustDialog* ImageDialog() const { return m_pImageDialog; }
    QComboBox* TourCombo() const { return m_pCmbTourPlan; }
    QPushButton* TourButton() const { return m_pBtnTourPlan; }
    QTimer& ReconnectTimer() { return m_reconnectTimer; }
    // The layout offered for at least `num` windows.
    static int LayoutFor(int num);
    // The PTZ code of a mouse PTZ command of the grid; -1 for none.
    static int PtzCodeOfGridCommand(int command);

    // Per-channel right bits of the window operations.
    static constexpr qlonglong kPlaybackRight = 2;
    static constexpr qlonglong kBackupRight = 4;

    void BuildWindowMenu(int window, QMenu& menu);
    void RunMenuAction(int data);
    void CloseWnd(CPlayWndInfo* record);
    void SwitchRecord(CPlayWndInfo* record);
    void SwitchSound(CPlayWndInfo* record);
    void Snapshot(CPlayWndInfo* record);
    // Asks for a name and a group and stores the page's live windows as a view.
    void SaveView();
    // Stores the page's live windows as a view of the group; false when nothing was written.
    bool SaveView(const QString& groupId, const QString& name);
    // The decode-password dialog open for a window, or null.
    CDecodePasswordDialog* PasswordDialog(int window) const;
    // The snapshot file for a window; empty when it cannot be made.
    QString MakePicturePath(int window, int& format);

signals:
    void sig_RefreshInterface(int);
    void sig_Play();
    void sig_StopPlay();

public slots:
    void setPageNum(int num);
    void slot_setPageNum(int num);
    void onWndNumberChanged(int num);
    void slot_onActiveWnd(int window);
    void slo_RefreshInterface(int window);
    void slot_DbClickWnd(int window);
    void btnView_click();
    void btnPTZ_click();
    void btnMoreFunctions_click();
    void slot_cmbScaleChanged(int index);
    void slot_SetMessage(int key, int type, QString text);
    // The enciphered stream of the window needs its password: one dialog per window asks for it.
    void slot_AskDecodePassword(int key, int port, int value);
    void slot_SetWindTitle(int key, int type, QString text);
    void slo_setActiceWnd(int key);
    void slo_SetFunctionParam(int key, int mode);
    void slot_resetWnd(int key);
    void slot_OnRefreshWnd(int key, bool on);
    void slot_ChangeShowWnd(int num);
    void slot_WndStateChanged(Qt::WindowStates states);
    void slot_videoFreeStatus(int, int);
    void slot_startReconnectTimer();
    void slot_TimerOut();
    void slot_OnPTZSend(int nWndIndex, int nCommand, int nType);
    void slot_MousePtz();
    void slot_updateCmbTourPlan();
    void slot_btnTourPlanClick();
    void slot_OnRBtnWnd(int nWndNo);
    void slot_OnMenuTriggered(QAction* action);
    void slot_OnWndBtnClick(int nWnd, Btn_type_EX btntype);
    void slot_ExchangeDisplay(int nSrcWndIndex, int nDstWndIndex);
    void slot_closeAllWnd();
    void slot_RealRange(int nWndIndex, QPoint start, QPoint end);
    void slot_ReplayChange(int key, bool on);
    void slot_ReplayPos(int key, int value, long time);
    void slot_btnStopClick(int window, bool pause);
    void slot_btnCloseClick(int window);
    void slot_ReplaySeek(int window, int position);
    void slot_RectanglePoint(int nWndIndex, QPoint start, QPoint end);
    void slot_MouseMsg(int nMousType, int nDownUp, QPoint pt);
    void slot_setDecVoice(int nWndIndex, int nVoice);
    void slot_setVoice(int value);
    void slot_FreezeChange(int key, QString channelKey, long id, int frozen);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void BuildToolBarWidgets();
    void RegisterWindows();
    void ConnectSignals();
    void StyleSection(QPushButton* button, bool selected);
    // The window of a key of this page; -1 for another page's key.
    int OwnWindow(int key) const;
    void StoreShowMode();
    void ReconnectWindow(int window, bool& flaggedSeen);
    CPlayWndInfo* LiveRecord(int window) const;
    // The page's active window and its cell size; false when that window lies outside the page's windows.
    bool ActiveWnd(int& active, QSize& size) const;
    // Ends the digital zoom of the window (the zoom-off message).
    void ZoomOff(CPlayWndInfo* record) const;
    bool HasChannelRight(const CPlayWndInfo* record, qlonglong bits) const;
    void SwitchReplay(CPlayWndInfo* record);
    void SwitchZoom(int window, CPlayWndInfo* record);
    void SwitchStream(CPlayWndInfo* record, int stream);
    bool MaySwap(const CPlayWndInfo* record) const;
    void SwitchFreeze(CPlayWndInfo* record);
    void ShowImageAdjust();
    void ShowRemoteConfig(const CPlayWndInfo* record);

    int m_nPageIndex;
    bool m_windowsMade = false;
    bool m_bPtzOpen = false;
    bool m_bViewOpen = false;
    bool m_bMoreFunctions = false;
    QString m_strSelectColor;
    QString m_strUnselectColor = QStringLiteral("#7e7e7e");
    QTimer m_reconnectTimer;
    // Reconnect passes that found an open request of the window still unanswered.
    // Hands a typed password to the port's stream while the window still shows it.
    void AnswerDecodePassword(int window, int port, uint64_t widget);
    int m_waitingPasses[kWindows] = {};
    QPointer<CDecodePasswordDialog> m_passwordDialogs[kWindows];
    int m_previousActive = 0;

    QPushButton* m_btnOrganizations = nullptr;
    QFrame* m_frameOrganizations = nullptr;
    QPushButton* m_btnView = nullptr;
    QFrame* m_frameView = nullptr;
    QPushButton* m_btnPTZ = nullptr;
    QFrame* m_framePTZ = nullptr;
    QWidget* m_widget2 = nullptr;
    CTessela* m_pTessela = nullptr;
    COrganizationswnd* m_pOrgTree = nullptr;
    CViewTreeWidget* m_pViewTree = nullptr;
    CPTZwnd* m_pPtzWnd = nullptr;
    CImageAdjustDialog* m_pImageDialog = nullptr;
    QPushButton* m_pBtnEmap = nullptr;
    QComboBox* m_pCmbTourPlan = nullptr;
    QPushButton* m_pBtnTourPlan = nullptr;
    QComboBox* m_pCmbScale = nullptr;
};

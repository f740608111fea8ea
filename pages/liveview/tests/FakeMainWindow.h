/*
 * Takes the main window's place in widget tests: a QObject with signals and no behaviour of its
 * own. A test registers it through CMainWindowLink::Set and emits a signal itself, as the image
 * adjust tests do with sig_setColor, to see how a widget reacts.
 */
#pragma once
// The main window's signals that the live view's widgets follow.

#include <QObject>
#include <QString>

#include "app/Inner_Msg_t.h"

class QTreeWidgetItem;

class FakeMainWindow : public QObject {
    Q_OBJECT
signals:
    // The message travels by non-const reference, so a directly connected slot can change the
    // emitter's own object.
    void sig_OnLogicMsgNotify(Inner_Msg_t& msg);
    void sig_SetDevImage(long, int, bool);
    void sig_SetChannelImage(long, int, int, bool, bool);
    void sig_CreateDevChannelItem(QTreeWidgetItem*, long, int, int, bool);
    void sig_AddGroupOrg(long);
    void sig_EditGroupOrg(long);
    void sig_DropGroup(long, long);
    void sig_AddDevice(long);
    void sig_UpdateDevice(long);
    void sig_DropDevice(long, long);
    void sig_DelDevTreeItem(long, bool);
    void sig_DelOrgItem(long, bool);
    void sig_RefreshChannelName(long);
    void sig_setColor(int, int, int, int);
    // The first message is a copy; the second is a reference through which a direct slot can
    // answer the emitter.
    void sig_ptzOnLogicMsgAck(Inner_Msg_t, Inner_Msg_t&);
    void sig_SetWndMessage(int, int, QString);
    void sig_NeedDecodePassword(int, int, int);
    void sig_SetWndTitle(int, int, QString);
    void sig_setActiceWnd(int);
    void sig_SetFunctionParam(int, int);
    void sig_resetWnd(int);
    void sig_EnableRefresWnd(int, bool);
    void sig_startReconnectTimer();
    void sig_ChangeShowWnd(int);
    void sig_changePageNo(int, int);
    void sig_updateCmbTourPlan();
    void sig_ReplayChange(int, bool);
    void sig_ReplayPos(int, int, long);
    void sig_FreezeChange(int, QString, long, int);
    void sig_updateView();
    void sig_setVoice(int);
};

/*
 * Turns one logic-layer message at a time into a call of a page handler or a signal of the main
 * window. A response is first joined with its saved request, since the receivers need values from
 * both; a notification is routed by its id alone. Handlers may be unset, so they are tested before
 * the call, and some ids also need their page to exist already. Where a message does not say which
 * window it concerns, the window is looked up in the global context, the decode channels or the
 * organisation store.
 */
#include "mainwindow/CLogicMsgDispatcher.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/LOGININFO.h"
#include "logic/LogicMsgText.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/alarms/CAlarmHandle.h"
#include "store/COrgDataStore.h"
#include "store/DeviceConfigRecords.h"

namespace {

QString GetString(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// The keys of the live-page windows that show the stream of a live play port, its main window first.
std::vector<int> LiveWndKeysOfPort(int port)
{
    std::vector<int> keys;
    CDecodeChannelManager* decoders = CDecodeChannelManager::GetInstance();
    // A port at or above the channel count has no channel, and the caller gets an empty list.
    CDecodeChannel* channel = port < decoders->ChannelCount() ? decoders->GetChannel(port) : nullptr;
    if (!channel)
        return keys;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Held for the whole search, as the record pointers are used only inside it. The pump loop
    // makes the same guard around each dispatch, so on that path the two nest.
    CLiveWndGuard records(*context);
    // The outer loop follows the channel's own order of ids, and so decides which key comes first.
    // With the page loop outside, the keys would come in page order and front() would no longer be
    // the main window.
    for (uint64_t id : channel->DisplayWndIds())
        for (int page = 0; page < CPlayWndTables::kLivePages; ++page)
            for (int wnd = 0; wnd < CPlayWndTables::kLiveWnds; ++wnd) {
                const CPlayWndInfo* record = context->GetWndInfo(page, wnd);
                if (record && record->state == 1 && reinterpret_cast<uint64_t>(record->wndWidget) == id)
                    keys.push_back(record->WndKey());
            }
    return keys;
}

std::string ChannelKey(const Inner_Msg_t& msg)
{
    // Device 12 and channel 3 give "12:3", the form under which the store is asked for replay and
    // freeze entries.
    return QString("%1:%2").arg(msg.devId).arg(msg.param1).toStdString();
}

}  // namespace

int CLogicMsgDispatcher::OnLogicMsg(const Inner_Msg_t& msg)
{
    if (m_closed)
        return 0;
    if (msg.msgKind == MsgKind_Response)
        DispatchResponse(msg);
    else if (msg.msgKind == MsgKind_Notify)
        DispatchNotify(msg);
    // Zero lets the pump take the next message at once; any other value would send it into its
    // idle wait first.
    return 0;
}

void CLogicMsgDispatcher::DispatchResponse(const Inner_Msg_t& msg)
{
    Inner_Msg_t request{};
    // Taken before the id is looked at, so that a response without a receiver uses up its request
    // too.
    if (CGlobalContext::GetInstance()->TakeRequest(msg.seq, request) != 0)
        return;
    const uint32_t id = msg.msgId;
    CPageHandlers& handlers = CPageHandlers::Get();
    auto ack = [&](const std::function<void(const Inner_Msg_t&, const Inner_Msg_t&)>& to) {
        if (to)
            to(request, msg);
    };
    switch (id) {
    case 152: case 153: case 154: case 156: case 157: case 158: case 159:
    case 202: case 272: case 352: case 353:
        ack(handlers.monitorAck);
        return;
    case 252: case 253: case 254: case 255: case 256: case 257: case 259: case 260: case 261: {
        Inner_Msg_t response = msg;
        emit m_window.sig_ptzOnLogicMsgAck(request, response);
        return;
    }
    case 262: case 263:
        // Asked on the pump thread: only a page that exists takes it, none is built from here.
        if (CGuiCenter::GetInstance()->ExistingPage(10)) {
            // Both handlers take the same arguments: three from the request, which tell whose
            // answer it is, and only the result from the response.
            auto& to = id == 262 ? handlers.remoteCfgGet : handlers.remoteCfgSet;
            if (to)
                to(request.seq, request.value1, request.addr1, msg.result);
        }
        return;
    case 264: case 265: case 266: case 267: case 268: case 269: case 270: case 271: case 273:
        ack(handlers.configureAck);
        return;
    case 274:
        EmitNetworkAnswer<VG_NET_CONFIGURE>(&FatherTabWidget::sig_ChangeDevInfoResult, request, msg.result);
        return;
    case 275:
        EmitNetworkAnswer<VG_CONFIG_NET_COMMON>(&FatherTabWidget::sig_ChangeOverNetDevInfoResult, request, msg.result);
        return;
    case 277:
        emit m_window.sig_UpgradeResult(msg.result);
        return;
    case 402: case 403: case 404: case 405: case 406: case 409: case 410:
        // Without a playback widget the answer is dropped, though its request has already been
        // taken.
        if (CGuiCenter::GetInstance()->GetPlayBackWidget())
            ack(handlers.playbackAck);
        return;
    default:
        return;   // 258, 276, 407, 408 and unknown ids: the saved request is consumed
    }
}

template <typename Settings>
void CLogicMsgDispatcher::EmitNetworkAnswer(void (FatherTabWidget::*signal)(int, LOGININFO, Settings),
                                            const Inner_Msg_t& request, int result)
{
    // The request kept the settings in its first text field and the login record in its second; by
    // value, each receiver gets its own copy and nothing is left to free.
    Settings settings;
    // Both records are copied as raw bytes, so Settings and LOGININFO must stay trivially copyable
    // and no longer than the text fields they travel in. The sender of the request must have
    // stored the same type.
    memcpy(&settings, request.text1, sizeof(settings));
    LOGININFO login;
    memcpy(&login, request.text2, sizeof(login));
    emit (m_window.*signal)(result, login, settings);
}

void CLogicMsgDispatcher::ShowTipText(const char* key, int kind)
{
    m_window.EmitShowTipMessage(GetString(key), true, kind);
}

void CLogicMsgDispatcher::TellAlarmsDropped(const Inner_Msg_t& msg)
{
    // The number of dropped alarms is in value1 and ends the sentence; value2 goes into value1 of
    // the log record.
    const QString text =
        GetString(LANGKEY("Alarm.Alarms that came faster than they could be checked and were not logged:")) + " " +
        QString::number(msg.value1);
    // Given the id and param2 that DispatchNotify expects of an operation record, but handed to
    // the log directly instead of being posted again.
    Inner_Msg_t record{};
    record.msgId = 5;
    record.param2 = 10;   // an operation record
    record.value1 = msg.value2;
    // Cut to one byte less than the field. As the record starts zeroed, the copied text is then
    // followed by a zero byte whatever its length.
    const QByteArray utf8 = text.toUtf8().left(int(sizeof record.text1) - 1);
    memcpy(record.text1, utf8.constData(), size_t(utf8.size()));
    m_window.InsertOperateLog(record);
    m_window.EmitShowTipMessage(text, true, 0);
}

void CLogicMsgDispatcher::DispatchNotify(const Inner_Msg_t& msg)
{
    CPageHandlers& handlers = CPageHandlers::Get();
    CGlobalContext* context = CGlobalContext::GetInstance();
    auto monitor = [&] {
        if (handlers.monitorNotify)
            handlers.monitorNotify(msg);
    };
    switch (msg.msgId) {
    case 1: case 3: case 4: case 6: case 7: case 8: case 13: case 36:
        monitor();
        break;
    case 2:
        if (handlers.alarmPost)
            handlers.alarmPost(msg);
        break;
    case 5:
        // A param2 of 10 marks an operation record, unless value2 carries the alarm flag; that
        // case and all other values of param2 go to the alarm log.
        if (msg.param2 == 10 && msg.value2 != CAlarmHandle::kAlarmLogFlag)
            m_window.InsertOperateLog(msg);
        else
            m_window.InsertAlarmLog(msg);
        break;
    case 9:
        // A missing page 7 means that nobody is there to take the notification, and it is dropped.
        if (handlers.playbackNotify && CGuiCenter::GetInstance()->ExistingPage(7))
            handlers.playbackNotify(msg);
        break;
    case 11:
        emit m_window.sig_searchResult(msg.result, msg.param1, msg.param2);
        break;
    case 12:
        monitor();
        // The tip comes after the monitor handler and only for result 0. It joins the two texts in
        // reverse order: text1 "b" and text2 "a" show as "a/b".
        if (msg.result == 0)
            m_window.EmitShowTipMessage(MsgText(msg.text2) + "/" + MsgText(msg.text1), true, 1);
        break;
    case 14: {
        CPlayWndInfo* wnd = context->FindWndInfo(static_cast<int>(msg.devId), msg.param1);
        // The volume is passed on only if the window has its sound on and is the selected one of
        // its page. The page number is checked before it is used as an index.
        if (wnd && wnd->soundOn && wnd->page >= 0 && wnd->page < 4 &&
            context->ActiveLiveWnd[wnd->page] == wnd->wndIndex)
            emit m_window.sig_setVoice(msg.param2);
        break;
    }
    // Ports below 75 are live and are looked up among the live windows. From 75 on they belong to
    // playback, which counts its windows from 0: port 77 is playback window 2.
    case 15:
        // The port's windows show the message (painted: no picture comes); the main one asks for the password.
        if (msg.param1 < 75) {
            const std::vector<int> keys = LiveWndKeysOfPort(msg.param1);
            for (int key : keys) {
                m_window.EmitSetWndMessage(key, 0, GetString("Main.Please input right decode password!"));
                m_window.EmitEnableRefreshWnd(key, true, 0);
            }
            if (!keys.empty())
                emit m_window.sig_NeedDecodePassword(keys.front(), msg.param1, int(msg.devId));
        } else if (handlers.playbackWndMessage && CGuiCenter::GetInstance()->ExistingPage(7))
            handlers.playbackWndMessage(msg.param1 - 75, GetString("Main.Please input right decode password!"));
        break;
    case 16:
        monitor();
        if (msg.result == 0 && msg.text1[0] != '\0')
            m_window.EmitShowTipMessage(MsgText(msg.text1), true, 1);
        break;
    case 17:
        emit m_window.sig_UpdateDevice(msg.devId);
        break;
    case 18: {
        const int page = context->ActiveLivePage;
        // The page is checked before it indexes the selected windows, and a page out of range
        // leaves the pointer null.
        CPlayWndInfo* wnd = page >= 0 && page < 4 ? context->GetWndInfo(page, context->ActiveLiveWnd[page]) : nullptr;
        // Colour values count only while the selected window plays this very channel; those for
        // another channel are dropped.
        if (wnd && wnd->playState != 0 && wnd->IsSameChannel(msg.devId, msg.param1))
            emit m_window.sig_setColor(msg.param2, msg.param3, msg.param4, msg.value1);
        break;
    }
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
        // Nine ids share one signal, so the id travels along for the receiver to tell them apart.
        emit m_window.sig_DanaResult(static_cast<int>(msg.msgId), static_cast<int>(msg.devId));
        break;
    case 28:
        emit m_window.sig_DevStutasResult(static_cast<int>(msg.devId));
        break;
    case 29: case 30: {
        const std::string key = ChannelKey(msg);
        COrgDataStore* store = COrgDataStore::GetInstance();
        // Both ids send the same signal. Window and state are read from the store now, so the
        // receiver learns the state at dispatch and not the one at the time of posting.
        emit m_window.sig_ReplayChange(store->GetReplayWindow(key), store->GetReplayState(key));
        break;
    }
    case 31:
        ShowTipText(LANGKEY("Main.No video file"), 0);
        break;
    case 32: {
        const std::string key = ChannelKey(msg);
        COrgDataStore* store = COrgDataStore::GetInstance();
        // A position that arrives after the replay state was cleared is dropped, so it cannot move
        // the display of an ended replay.
        if (store->GetReplayState(key))
            emit m_window.sig_ReplayPos(store->GetReplayWindow(key), msg.param2, msg.value1);
        break;
    }
    case 33:
        // Here devId carries the outcome of the import and not a device: 0 is success, anything
        // else failure.
        ShowTipText(msg.devId == 0 ? LANGKEY("Device.Successfully to import device for P2P!")
                                   : LANGKEY("Device.Failed to import device for P2P!"), 0);
        break;
    case 34:
        emit m_window.sig_AliLoginResult(static_cast<int>(msg.devId), msg.value1);
        break;
    case 37:
        TellAlarmsDropped(msg);
        break;
    case 35: {
        const std::string key = ChannelKey(msg);
        emit m_window.sig_FreezeChange(COrgDataStore::GetInstance()->GetFreezeWindow(key),
                                       QString::fromStdString(key), msg.devId, msg.value1);
        break;
    }
    default:
        break;
    }
}

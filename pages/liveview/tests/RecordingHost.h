/*
 * Stands in for the main window in tests of the live view: each overridden call becomes a short
 * text, and nothing is really opened, sent or logged in. Code under test reaches it through the
 * registered host, and the test then takes the collected texts and compares them in call order.
 * Where text is not enough, the last message, the list of sent messages and the picture path are
 * kept as values. Calls with a result return a fixed or preset one.
 */
#pragma once
// A live-view host that writes down every call, one line each, for the tests to compare.

#include <functional>

#include <QString>
#include <QStringList>

#include "CLiveViewHost.h"
#include "QtPrinters.h"
#include "app/CPlayWndInfo.h"
#include "app/Inner_Msg_t.h"
#include "store/COrgDataStore.h"

// Only one host is registered at a time, so two of these should not overlap: the later one
// receives the calls, and destroying either one clears the registration. It must outlive the code
// that calls it.
class RecordingHost : public CLiveViewHost {
public:
    RecordingHost() { CLiveViewHost::Set(this); }
    ~RecordingHost() override { CLiveViewHost::Set(nullptr); }

    QStringList calls;
    // Hands over the lines and empties the list, so each check sees only the calls made since the
    // previous one. last, sent and picturePath are not reset by it.
    QStringList Take()
    {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }

    void SendLogicMsg(Inner_Msg_t& msg) override
    {
        // The message is copied before the line is logged, so an onCall handler can already read
        // it in last and sent, and both stay valid after the caller's message is gone.
        last = msg;
        sent << msg;
        Log(QStringLiteral("msg %1 kind %2 dev %3").arg(msg.msgId).arg(msg.msgKind).arg(msg.devId));
    }
    Inner_Msg_t last{};
    QList<Inner_Msg_t> sent;
    void EmitSetActiveWnd(int key) override { Log(QStringLiteral("active %1").arg(key)); }
    // Reads the device's id, so unlike the calls that ignore their pointer this one needs a real
    // device.
    void ShowRemoteConfigure(DEVICE_INFO* device) override { Log(QStringLiteral("remote %1").arg(device->ID)); }
    int AddGroupOrg(ORG_INFO& org) override
    {
        // The name is read as UTF-8 text up to its terminator. The result is 0 each time and org
        // is left unchanged, so the caller gets no new id from here.
        Log(QStringLiteral("addgroup %1").arg(QString::fromUtf8(org.OrgName)));
        return 0;
    }
    int EditGroupOrg(ORG_INFO& org) override
    {
        // The name is filled in last on purpose or not, but the order matters: a "%1" inside a
        // name would otherwise be replaced by the next argument.
        Log(QStringLiteral("editgroup %1 %2").arg(org.ID).arg(QString::fromUtf8(org.OrgName)));
        return 0;
    }
    void DelGroupOrg(ORG_INFO org) override { Log(QStringLiteral("delgroup %1").arg(org.ID)); }
    void EmitDropDevice(long devId, long orgId) override { Log(QStringLiteral("dropdevice %1 %2").arg(devId).arg(orgId)); }
    void EmitDropGroup(long child, long father) override { Log(QStringLiteral("dropgroup %1 %2").arg(child).arg(father)); }
    void RefreshLocalDeviceTable() override { Log(QStringLiteral("devicetable")); }
    void LoginDevice(int devId) override { Log(QStringLiteral("login %1").arg(devId)); }
    void LogoutDevice(int devId) override { Log(QStringLiteral("logout %1").arg(devId)); }
    void NotifyAddDevice(int devId) override { Log(QStringLiteral("notifyadd %1").arg(devId)); }
    void RestartDevice(int devId) override { Log(QStringLiteral("restart %1").arg(devId)); }
    void OpenVideo(int devId, int channel, int stream, int key, int kind, int autoStream) override
    {
        Log(QStringLiteral("open %1:%2 stream %3 key %4 kind %5 auto %6").arg(devId).arg(channel).arg(stream).arg(key).arg(kind).arg(autoStream));
    }
    void CloseChannelVideo(int devId, int channel) override { Log(QStringLiteral("close %1:%2").arg(devId).arg(channel)); }
    void StartTalk(int devId, int format, int kind, int channel) override
    {
        Log(QStringLiteral("starttalk %1 format %2 kind %3 ch %4").arg(devId).arg(format).arg(kind).arg(channel));
    }
    void StopTalk(int devId, int channel) override { Log(QStringLiteral("stoptalk %1:%2").arg(devId).arg(channel)); }
    void ShowEmap() override { Log(QStringLiteral("emap")); }
    void OpenSound(CPlayWndInfo*) override { Log(QStringLiteral("opensound")); }
    void GetVolume(CPlayWndInfo*) override { Log(QStringLiteral("getvolume")); }
    void SwitchStreamType(int key) override { Log(QStringLiteral("switchstream %1").arg(key)); }
    void ReopenWindow(CPlayWndInfo*, int key) override { Log(QStringLiteral("reopen %1").arg(key)); }
    void StartHandleRecord(CPlayWndInfo*) override { Log(QStringLiteral("record")); }
    void StartTour(XMLPlan*) override { Log(QStringLiteral("starttour")); }
    void StopTour() override { Log(QStringLiteral("stoptour")); }
    void CloseVideo(int key, int kind, int reopen) override { Log(QStringLiteral("closevideo %1 kind %2 reopen %3").arg(key).arg(kind).arg(reopen)); }
    int SwitchHandleRecord(int key) override
    {
        Log(QStringLiteral("switchrecord %1").arg(key));
        return recordResult;
    }
    // What SwitchHandleRecord returns. A test sets it beforehand to play another outcome; it keeps
    // its value until changed.
    int recordResult = 0;
    void CloseSound(CPlayWndInfo*) override { Log(QStringLiteral("closesound")); }
    void CapturePicture(int key, const QString& path, int format) override
    {
        // The path is left out of the line and kept in picturePath, so tests can compare the line
        // without knowing the folder. It is stored after logging, so an onCall handler still sees
        // the path of the previous capture.
        Log(QStringLiteral("capture %1 format %2").arg(key).arg(format));
        picturePath = path;
    }
    QString picturePath;
    void StartReplay(int devId, int channel, int key) override { Log(QStringLiteral("startreplay %1:%2 key %3").arg(devId).arg(channel).arg(key)); }
    void StopReplay(int devId, int channel) override { Log(QStringLiteral("stopreplay %1:%2").arg(devId).arg(channel)); }
    void PauseReplay(int devId, int channel, bool pause) override
    {
        // The flag is written as a word, so pausing channel 1 of device 5 reads "pausereplay 5:1
        // pause".
        Log(QStringLiteral("pausereplay %1:%2 %3").arg(devId).arg(channel).arg(pause ? "pause" : "resume"));
    }
    void SeekReplay(int devId, int channel, int position) override
    {
        Log(QStringLiteral("seekreplay %1:%2 to %3").arg(devId).arg(channel).arg(position));
    }
    // Uses the window's index to tell windows apart, so wnd must not be null here.
    void SetVolume(CPlayWndInfo* wnd, int volume) override { Log(QStringLiteral("volume %1 %2").arg(wnd->wndIndex).arg(volume)); }
    void SendMouseClick(int key, int type, int downUp, QPoint point, int width, int height) override
    {
        // The markers are filled in number order, so the arguments must stay in this sequence: key
        // 3, type 1, downUp 0, point 10,20 and size 640 by 480 give "mouse 3 type 1 0 at 10,20 in
        // 640x480".
        Log(QStringLiteral("mouse %1 type %2 %3 at %4,%5 in %6x%7")
                .arg(key).arg(type).arg(downUp).arg(point.x()).arg(point.y()).arg(width).arg(height));
    }
    // Only the switch is recorded. The points and the size are dropped, so a test cannot check the
    // zoomed area through this line.
    void DigitalZoom(CPlayWndInfo*, bool on, QPoint, QPoint, QSize) override { Log(QStringLiteral("zoom %1").arg(on ? "on" : "off")); }
    void EmitFreshRtMonitor(int window) override { Log(QStringLiteral("fresh %1").arg(window)); }
    void StopAllSound() override { Log(QStringLiteral("stopsound")); }
    void SetVideoColor(int b, int c, int s, int h) override { Log(QStringLiteral("color %1 %2 %3 %4").arg(b).arg(c).arg(s).arg(h)); }
    void GetVideoColor(CPlayWndInfo*) override { Log(QStringLiteral("getcolor")); }
    void PtzControl(int page, int command, int stop, int speed) override
    {
        Log(QStringLiteral("ptz page %1 cmd %2 stop %3 speed %4").arg(page).arg(command).arg(stop).arg(speed));
    }
    void GetDevConfig(int devId) override { Log(QStringLiteral("devconfig %1").arg(devId)); }
    void GetChannelName(int devId) override { Log(QStringLiteral("channelnames %1").arg(devId)); }
    void IoControl(int devId, int output, int type, bool on) override
    {
        Log(QStringLiteral("io %1 out %2 type %3 %4").arg(devId).arg(output).arg(type).arg(on ? "on" : "off"));
    }

    // Also told of every call as it is made, when set.
    std::function<void(const QString&)> onCall;

private:
    void Log(const QString& line)
    {
        // The line is added before onCall runs, so the handler finds its own call at the end of
        // calls. The handler runs inside the host call, before control returns to the code under
        // test.
        calls << line;
        if (onCall)
            onCall(line);
    }
};

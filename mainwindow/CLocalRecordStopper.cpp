/*
 * Reads the store's record flags, posts a stop request for each channel that is on, and looks
 * again after a pause. Nothing is remembered between passes, so a channel that is still on is
 * asked again.
 */
#include "mainwindow/CLocalRecordStopper.h"

#include <string>

#include <QString>

#include "app/toolFuction.h"
#include "store/COrgDataStore.h"

int CLocalRecordStopper::Pass()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    int recording = 0;
    bool on = false;
    std::string key;
    for (int more = store->GetFirstLocalRecord(on, key); more == 0; more = store->GetNextLocalRecord(on, key)) {
        if (!on)
            continue;
        ++recording;
        QString device, channel;
        // The key holds device and channel in one text: "12:3" becomes devId 12 and param1 3.
        toolFuction::SplitHostPort(QString::fromStdString(key), device, channel);
        Inner_Msg_t stop{};
        stop.msgId = 158;
        stop.msgKind = MsgKind_Request;
        stop.devId = device.toUInt();
        stop.param1 = channel.toInt();
        m_send(stop);
    }
    return recording;
}

void CLocalRecordStopper::StopAll()
{
    m_stop = false;
    m_thread.SetFunc(&CLocalRecordStopper::LocalRecordStopThreadProc, this);
    m_thread.start();
    m_thread.wait();
}

void* CLocalRecordStopper::LocalRecordStopThreadProc(void* self)
{
    static_cast<CLocalRecordStopper*>(self)->LocalRecordStopLoop();
    return nullptr;
}

void CLocalRecordStopper::LocalRecordStopLoop()
{
    for (int pass = 0; pass < kMaxPasses && !m_stop; ++pass) {
        if (Pass() == 0)
            return;
        // The sleep also follows the last pass, so ten passes at the default interval take about
        // ten seconds.
        CMyThread::Sleep(static_cast<unsigned long>(m_passIntervalMs));
    }
}

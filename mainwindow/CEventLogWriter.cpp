#include "mainwindow/CEventLogWriter.h"

#include <cstring>

#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "logic/LogicMsgText.h"
#include "store/logs/CLogDatabase.h"
#include "store/logs/OPERATE_LOG_INFO.h"
#include "store/COrgDataStore.h"

namespace {

EVENT_INFO* NewEvent(const Inner_Msg_t& msg, uint8_t isAlarm)
{
    EVENT_INFO* event = CGlobalContext::GetInstance()->NewEventInfo();
    event->Type = static_cast<uint8_t>(msg.param2);
    event->IsAlarm = isAlarm;
    event->Handled = 0;
    event->DevID = msg.devId;
    event->Channel = static_cast<uint8_t>(msg.param1);
    event->Time = static_cast<uint32_t>(msg.value1);
    return event;
}

}  // namespace

uint32_t CEventLogWriter::WriteAlarm(const Inner_Msg_t& msg)
{
    EVENT_INFO* event = NewEvent(msg, 1);
    const EVENT_INFO copy = *event;
    if (CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase()) {
        // A write to the file can wait on the disk for long: the pump holds no window records meanwhile,
        // so the GUI thread, which takes them too, is not held up by an alarm storm.
        CLiveWndGuard::Modal writing;
        logs->InsertAlarmRecord(&copy);
    }
    return copy.ID;
}

uint32_t CEventLogWriter::WriteOperation(const Inner_Msg_t& msg)
{
    EVENT_INFO* event = NewEvent(msg, 0);
    if (event->Type == kOperationType) {
        OPERATE_LOG_INFO record{};
        EVENT_INFO copy = *event;
        record.pEvent = &copy;
        memcpy(record.text, msg.text1, strnlen(msg.text1, 255));
        if (CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase()) {
            CLiveWndGuard::Modal writing;
            logs->InsertOperateRecord(&record);
        }
    }
    return event->ID;
}

QString CEventLogWriter::Description(const Inner_Msg_t& msg)
{
    return MsgText(msg.text1);
}

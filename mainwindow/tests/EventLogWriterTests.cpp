// The events of log-record messages in the log database: what goes into which log, and which parts
// of the message words an event keeps.
#include "MainWindowTree.h"

#include <cstring>

#include "mainwindow/CEventLogWriter.h"
#include "store/logs/CLogDatabase.h"

// Builds log-record messages, passes them to CEventLogWriter and checks the result in two places:
// the rows read back from the log database and the event that the program keeps under the returned
// id. Each test stays within its own seconds after kTime, so its query picks up only its own rows.
// The database pointer is borrowed from the store and not deleted here.
class EventLogWriterTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        COrgDataStore::GetInstance()->SetCurrentUserName("admin");
        OpenAsAdmin();
        logs = COrgDataStore::GetInstance()->GetLogDatabase();
        ASSERT_NE(logs, nullptr);
    }
    static Inner_Msg_t LogRecord(int32_t type, uint32_t time, const char* text)
    {
        Inner_Msg_t msg{};
        msg.msgId = 5;
        msg.msgKind = MsgKind_Notify;
        msg.param2 = type;
        // The message carries the time as a signed number; kTime is below 2147483647, so it
        // survives the cast unchanged.
        msg.value1 = int32_t(time);
        // Pads a short text with zeros, but leaves no terminator when the text fills the field.
        std::strncpy(msg.text1, text, sizeof msg.text1);
        return msg;
    }
    int OperationRows(uint32_t from, uint32_t to, OPERATE_LOG_INFO* out)
    {
        // At most 10 rows are asked for, so out must have room for ten, as the callers' arrays do.
        return logs->SelectOperateRecords(QString(), from, to, out, 10);
    }
    static constexpr uint32_t kTime = 1750000000;
    CLogDatabase* logs = nullptr;
};

TEST_F(EventLogWriterTest, OnlyOperationsOfTypeTenAreWrittenEachWithItsText)
{
    const uint32_t written = CEventLogWriter::WriteOperation(LogRecord(10, kTime, "[admin]Login System"));
    // One second later is still inside the range queried below, so the single row found shows that
    // type 3 was left out, not merely missed by the query. It gets an id all the same.
    const uint32_t notWritten = CEventLogWriter::WriteOperation(LogRecord(3, kTime + 1, "not an operation"));
    EXPECT_NE(written, notWritten) << "every event gets its own id";
    OPERATE_LOG_INFO rows[10] = {};
    ASSERT_EQ(OperationRows(kTime, kTime + 10, rows), 1);
    EXPECT_STREQ(rows[0].text, "[admin]Login System");
    EVENT_INFO* event = Program().GetEventInfo(written);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->IsAlarm, 0);
    EXPECT_EQ(event->Time, kTime);
}

TEST_F(EventLogWriterTest, ATextFieldWithoutItsZeroIsReadAsItsFirst255Bytes)
{
    Inner_Msg_t msg = LogRecord(10, kTime + 20, "");
    // Overwrites the last byte too, so no terminator is left and a plain string read would run on
    // into the next field.
    std::memset(msg.text1, 'x', sizeof msg.text1);
    EXPECT_EQ(CEventLogWriter::Description(msg), QString(255, 'x'));
    CEventLogWriter::WriteOperation(msg);
    OPERATE_LOG_INFO rows[10] = {};
    ASSERT_EQ(OperationRows(kTime + 20, kTime + 21, rows), 1);
    EXPECT_EQ(std::strlen(rows[0].text), 255u);
}

TEST_F(EventLogWriterTest, AnAlarmEventKeepsTheLowBytesOfItsTypeAndChannel)
{
    // Only the low byte is kept: 0x103 becomes type 3, and channel 0x205 becomes 5.
    Inner_Msg_t msg = LogRecord(0x103, kTime + 30, "");
    msg.param1 = 0x205;
    msg.devId = 42;
    const uint32_t id = CEventLogWriter::WriteAlarm(msg);
    LOG_QUERY_COND condition;
    condition.devId = 42;
    // The row found has Type 3, so this filter value is not compared directly with the stored
    // type.
    condition.alarmType = 20;
    condition.begin = kTime + 30;
    condition.end = kTime + 31;
    EVENT_INFO rows[100] = {};
    ASSERT_EQ(logs->SelectAlarmRecords(condition, rows), 1);
    EXPECT_EQ(rows[0].Type, 3);
    EXPECT_EQ(rows[0].Channel, 5);
    EXPECT_EQ(rows[0].Time, kTime + 30);
    const EVENT_INFO* event = Program().GetEventInfo(id);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->IsAlarm, 1);
    EXPECT_EQ(event->Handled, 0);
}

// Start-up's record types: a queued signal carrying one of them needs it known under the name its
// signature spells, with or without "&".
#include <QMetaType>

#include <gtest/gtest.h>

#include "app/Inner_Msg_t.h"
#include "logic/LOGININFO.h"
#include "logic/VG_Record_Result_Info.h"
#include "mainwindow/CStartup.h"
#include "store/DeviceConfigRecords.h"

TEST(StartupTypes, EveryQueuedRecordIsKnownUnderBothNames)
{
    CStartup::RegisterTypes();
    const struct {
        const char* name;
        int size;
    } cases[] = {
        {"Inner_Msg_t", int(sizeof(Inner_Msg_t))},
        {"VG_Record_Result_Info", int(sizeof(VG_Record_Result_Info))},
        {"LOGININFO", int(sizeof(LOGININFO))},
        {"VG_NET_CONFIGURE", int(sizeof(VG_NET_CONFIGURE))},
        {"VG_CONFIG_NET_COMMON", int(sizeof(VG_CONFIG_NET_COMMON))},
    };
    for (const auto& c : cases) {
        for (const QByteArray& name : {QByteArray(c.name), QByteArray(c.name) + "&"}) {
            SCOPED_TRACE(name.constData());
            const int id = QMetaType::type(name);
            ASSERT_NE(id, QMetaType::UnknownType);
            EXPECT_EQ(QMetaType::sizeOf(id), c.size);
        }
    }
}

#pragma once
// The alarm tests' organisation store with a second device, the staged dark skin, and picture
// files to add as maps, for each e-map test.

#include <gtest/gtest.h>

#include <QStringList>

#include <tinyxml.h>

#include "CMapFile.h"
#include "CStoreReport.h"
#include "TestPicture.h"
#include "app/CGlobalContext.h"
#include "AlarmStoreFixture.h"
#include "testsupport/TempQtFolder.h"

class EMapFixture : public AlarmStoreFixture {
protected:
    void SetUp() override
    {
        AlarmStoreFixture::SetUp();
        CGlobalContext& program = *CGlobalContext::GetInstance();
        program.OrgPath = files.Org();
        const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + QStringLiteral("/ResourcesBlank");
        program.Style = 1;
        program.ResourcePath = skin;
        program.QssPath = skin + QStringLiteral("/Qss");
        gate = int(devId);
        yard = AddDevice("", "10.0.0.8");
        reports.clear();
        LogRecords();
        CStoreReport::SetHandler([](const QString& text) { reports.append(text); });
    }
    void TearDown() override
    {
        CStoreReport::SetHandler(nullptr);
        CGlobalContext::GetInstance()->OrgPath.clear();
        AlarmStoreFixture::TearDown();
    }

    // A picture file outside the maps folder.
    QString Picture(const QString& name, int w = 800, int h = 600, QColor colour = QColor(70, 110, 90))
    {
        return WriteTestPicture(sources, name, w, h, colour);
    }

    // The texts of the operation-log records posted since the last call.
    static QStringList LogRecords()
    {
        QStringList texts;
        Inner_Msg_t msg{};
        while (CGlobalContext::GetInstance()->TakeMsg(msg) == 0)
            if (msg.msgId == 5 && msg.msgKind == MsgKind_Notify && msg.param2 == 10)
                texts << QString::fromUtf8(msg.text1);
        return texts;
    }

    QByteArray MapFileBytes() const { return files.Read(QStringLiteral("maps/map.info")); }

    TempQtFolder sources;
    int gate = 0;
    int yard = 0;
    static inline QStringList reports;
};

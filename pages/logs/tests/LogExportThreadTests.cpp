// The export thread writes the rows as they stood when the export started, while the page goes on
// searching on the GUI thread (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QPushButton>

#include <cstring>
#include <memory>

#include "CLogDatabase.h"
#include "CLogWidget.h"
#include "ModalAnswers.h"
#include "OPERATE_LOG_INFO.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CPortTable.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// Exports entries 0 to 199, then searches entries 200 to 399 five times while the thread may still
// be writing. Only the first set may appear in the file.
TEST(LogExportThread, ASearchDuringTheExportChangesNothingWritten)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->SetCurrentUserName("admin");
    store->LoadAll();
    // An hour back, so that 400 rows one second apart all lie in the past.
    const uint32_t base = uint32_t(QDateTime::currentSecsSinceEpoch()) - 3600;
    for (int i = 0; i < 400; ++i) {
        EVENT_INFO event{};
        event.Time = base + uint32_t(i);
        // The entry holds only a pointer to the event, which therefore has to live until the
        // insert returns.
        OPERATE_LOG_INFO entry{&event, {}};
        std::snprintf(entry.text, sizeof entry.text, "entry %d", i);
        ASSERT_TRUE(store->GetLogDatabase()->InsertOperateRecord(&entry));
    }
    ModalAnswers answers;
    {
        // The inner scope destroys the page before the store is released below.
        CLogWidget page;
        const auto search = [&page](uint32_t begin, uint32_t end) {
            page.Form().dteStartTime->setDateTime(QDateTime::fromSecsSinceEpoch(begin));
            page.Form().dteLastTime->setDateTime(QDateTime::fromSecsSinceEpoch(end));
            page.Form().btnSearch->click();
        };
        // The end is exclusive: base + 200 is the time of entry 200, which stays out, leaving 200
        // rows.
        search(base, base + 200);
        ASSERT_EQ(page.Form().tableWidget->rowCount(), 200);
        const QString path = tree.Org() + "/export.xml";
        page.SetSaveFileAsker([&path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        // Asked for before the click, so that the box offering to open the file is declined.
        answers.AnswerCancelNext();
        page.Form().btnBackup->click();
        for (int round = 0; round < 5; ++round)
            search(base + 200, base + 400);   // while the thread writes
        // The result is delivered through the event queue, so the button stays off until
        // processEvents, even if the thread is already done.
        EXPECT_FALSE(page.Form().btnBackup->isEnabled()) << "no second export while one runs";
        page.WaitForExport();
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.Take(), QStringList{"The file has been exported. Open it now?"});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_EQ(text.count("<loginfo "), 200);
        EXPECT_TRUE(text.contains("entry 199") && text.contains("entry 0\""));
        EXPECT_FALSE(text.contains("entry 200")) << "the later search's rows are not written";
    }
    COrgDataStore::ReleaseInstance();
}

}  // namespace

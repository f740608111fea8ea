// Translations and event records used from several threads at once.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "TempTree.h"

// Several threads call one shared object at once, and the results are checked after they have been
// joined. The first test only reads translations, with the language chosen before any thread
// starts. The second creates event records from two threads and then looks each one up by its
// number.
TEST(LookupConcurrency, TranslationsFromManyThreads)
{
    TempTree tree;
    tree.Write("Language/en.ini", "[Info]\nLanguage=en\n[String]\nA.one=One\nA.two=Two\n");
    CInitLanguage language;
    language.SetRootPath(tree.AppDir());
    ASSERT_TRUE(language.SetLanguage("en"));
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // One key that exists and one that does not, so both the lookup and the fall back
                // to the key run in parallel.
                if (language.GetString("A.one") != "One" || language.GetString("A.absent") != "A.absent")
                    ++wrong;
            }
        });
    }
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(LookupConcurrency, EventRecordsFromTwoThreads)
{
    TempTree tree;
    // The key file is set on the shared instance before the context is constructed, which keeps it
    // inside the temporary tree.
    CCipherKey::Instance().SetKeyFile(tree.Path("Cipher.ini").toStdString());
    CGlobalContext context(tree.AppDir());
    std::vector<uint32_t> ids[2];
    std::thread makers[2];
    for (int t = 0; t < 2; ++t)
        makers[t] = std::thread([&, t] {
            for (int i = 0; i < 1000; ++i)
                ids[t].push_back(context.NewEventInfo()->ID);
        });
    for (std::thread& t : makers)
        t.join();
    // Two threads making 1000 records each must use up exactly the numbers 1 to 2000. A number
    // given out twice would leave another one without a record, and the lookup would return null.
    for (uint32_t id = 1; id <= 2000; ++id) {
        EVENT_INFO* record = context.GetEventInfo(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->ID, id);
    }
    EXPECT_EQ(context.GetEventInfo(2001), nullptr);
}

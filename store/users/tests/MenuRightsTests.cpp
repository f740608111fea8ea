/*
 * Checks how the texts of ticked rights become a bit mask. Each text is compared with the
 * translated name of every right, so the result depends on the language loaded in the shared
 * CInitLanguage.
 */
#include "MenuRights.h"
#include "testsupport/TempFolder.h"
#include "app/CInitLanguage.h"

#include <gtest/gtest.h>


TEST(MenuRights, TicksBuildTheMaskThroughTheirTranslations)
{
    // Without a language file every key stands for itself.
    uint32_t mask = 0;
    for (const char* text : {"User.Live view", "User.Log", "User.E-Map", "not a right"})
        MenuRights::AddMenuRight(mask, text);
    // Three known texts give three bits; the unknown one adds nothing and is no error.
    EXPECT_EQ(mask, 0x8000u | 0x0100u | 0x0001u);

    uint32_t all = 0;
    for (const MenuRights::Entry& entry : MenuRights::kMenuRights)
        MenuRights::AddMenuRight(all, entry.key);
    // Ties the table to kAll: a right added to one but not to the other fails here.
    EXPECT_EQ(all, MenuRights::kAll);

    // Two keys translated alike both set their bits; the comparison is exact.
    TempFolder folder;
    // The root path is the bin folder; the language files are looked up in Language beside it.
    folder.MakeFolder("bin");
    folder.MakeFolder("Language");
    TempFolder::Write(folder.File("Language/test.ini"),
                      "[Info]\nLanguage=test\n[String]\nUser.Live view=Video\nUser.Playback=Video\nUser.Log=Logs\n");
    CInitLanguage* language = CInitLanguage::GetInstance();
    ASSERT_TRUE(language->SetRootPath(QString::fromStdString(folder.File("bin"))));
    ASSERT_TRUE(language->SetLanguage("test"));
    mask = 0;
    MenuRights::AddMenuRight(mask, "Video");
    MenuRights::AddMenuRight(mask, "logs");
    // "Video" matches two keys and sets 0x8000 and 0x4000. "logs" differs from "Logs" in case, so
    // 0x0100 stays clear.
    EXPECT_EQ(mask, 0x8000u | 0x4000u);
}

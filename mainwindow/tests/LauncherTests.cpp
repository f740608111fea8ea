// The launcher's tiles by the user's menu rights, its hover texts and what a click asks for.
#include "MainWindowTree.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>

#include "app/CInitLanguage.h"
#include "mainwindow/CNewtab.h"
#include "widgets/CPictureToolButton.h"

// Builds the launcher without showing it and drives its tiles directly, finding tiles and labels
// by object name. The user's rights are read from the shared program state, so a test that depends
// on them sets MenuRights before it constructs the launcher.
class LauncherTest : public MainWindowTree {
protected:
    static QStringList ShownTiles(const CNewtab& launcher)
    {
        QStringList shown;
        // isHidden tells whether a tile itself was hidden; isVisible would be false for all of
        // them, as the launcher is never shown.
        for (const auto* tile : launcher.findChildren<CPictureToolButton*>())
            if (!tile->isHidden())
                shown << tile->objectName();
        return shown;
    }
};

TEST_F(LauncherTest, TilesFollowTheMenuRights)
{
    // Tiles are compared in the order findChildren returns them, not in bit order, so 0x0009 lists
    // E_Map before RecordPlan. The first row has eleven tiles: sixteen bits less the five in the
    // last row.
    const struct {
        int rights;
        QStringList tiles;
    } cases[] = {
        {0xFFFF, {"LiveView", "Event", "Playback", "E_Map", "Log", "DevideCFG", "User", "Device", "TourTask",
                  "EventConfig", "RecordPlan"}},
        {0x8000, {"LiveView"}},
        {0x0000, {}},
        {0x0001 | 0x0008, {"E_Map", "RecordPlan"}},
        // Bits of the features this client does not have show nothing.
        {0x1000 | 0x0800 | 0x0400 | 0x0200 | 0x0002, {}},
    };
    for (const auto& c : cases) {
        Program().MenuRights = c.rights;
        CNewtab launcher;
        EXPECT_EQ(ShownTiles(launcher), c.tiles) << std::hex << c.rights;
        EXPECT_FALSE(launcher.findChild<QLabel*>("lable_Operation_title")->text().isEmpty());
    }
}

TEST_F(LauncherTest, HoverWritesTheGroupLineAndLeaveClearsAll)
{
    CNewtab launcher;
    auto* user = launcher.findChild<CPictureToolButton*>("User");
    auto* hover = launcher.findChild<QLabel*>("label_Configration_hover");
    // Raises the tile's signal by name, so no real mouse movement or waiting is needed.
    QMetaObject::invokeMethod(user, "sig_mousestay");
    EXPECT_EQ(hover->text().toStdString(),
              CInitLanguage::GetInstance()
                  ->GetString("NewTab.Add, delete, modify RURIVI users, roles, set user authorities and role authorities.")
                  .toStdString());
    QMetaObject::invokeMethod(user, "sig_mouseleave");
    // Matches every label whose object name ends in "hover", so the lines of the other groups must
    // be empty too.
    for (const auto* label : launcher.findChildren<QLabel*>(QRegularExpression("hover$")))
        EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(LauncherTest, AClickAsksForTheTilesPageKind)
{
    CNewtab launcher;
    QSignalSpy opened(&launcher, SIGNAL(sig_TabOpen(tab_type)));
    const std::pair<const char*, int> tiles[] = {{"EventConfig", 14}, {"LiveView", 2}, {"E_Map", 8}, {"Log", 9}};
    for (const auto& tile : tiles)
        launcher.findChild<CPictureToolButton*>(tile.first)->click();
    // click() emits before it returns, so all four signals are in already, in the order of the
    // table; entry k belongs to tile k.
    ASSERT_EQ(opened.size(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(opened[k][0].value<tab_type>(), tiles[k].second);
}

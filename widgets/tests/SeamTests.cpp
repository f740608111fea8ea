// The shared widgets built the way the grid library builds them: with their own environment and
// without the client's application core.
#include <QDir>

#include <gtest/gtest.h>

#include "testsupport/TempQtFolder.h"
#include "widgets/CTitleDialog.h"
#include "widgets/SharedWidgetEnv.h"

namespace {
TempQtFolder* g_skin = nullptr;
}

namespace SharedWidgetEnv {
QString SkinFolder() { return g_skin ? g_skin->Base() : QString(); }
QString QssFolder() { return g_skin ? g_skin->Path(QStringLiteral("Qss")) : QString(); }
bool Translucent(bool) { return true; }
}  // namespace SharedWidgetEnv

TEST(SharedWidgetSeam, LibraryDialogsAreAlwaysTranslucentAndUseTheLibrarysFolders)
{
    TempQtFolder skin(QStringLiteral("ResourcesWhite"));
    skin.Write(QStringLiteral("Qss/dialogsheet.qss"), "#background { border-image: url(.*?/Dialog/bg.png); }");
    g_skin = &skin;
    CTitleDialog dialog(nullptr, false);
    g_skin = nullptr;
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.styleSheet(),
              QStringLiteral("#background { border-image: url(") + skin.Base() + QStringLiteral("/Dialog/bg.png); }"));
}

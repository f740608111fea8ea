// A program that, like the client, compiles the shared widgets' seam itself: the library's own dialogs
// still take their folders from the library and are always translucent.
#include "CSegmentationDialog.h"
#include "SplitLayoutManager.h"
#include "TestTree.h"
#include "widgets/SharedWidgetEnv.h"

#include <gtest/gtest.h>

namespace SharedWidgetEnv {

QString SkinFolder() { return "/client-skin"; }
QString QssFolder() { return "/client-qss"; }
bool Translucent(bool) { return false; }

}  // namespace SharedWidgetEnv

TEST(ClientSeam, TheLibrarysEditorKeepsTheLibrarysFolders)
{
    TestTree tree;
    SplitLayoutManager::GetInstance()->LoadLayouts();
    CSegmentationDialog editor;
    EXPECT_TRUE(editor.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(editor.styleSheet().isEmpty());
    EXPECT_FALSE(editor.styleSheet().contains("/client-skin"));
}

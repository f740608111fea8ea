// A program that, like the client, compiles the shared widgets' seam itself: the library's own dialogs
// still take their folders from the library and are always translucent.
#include "CSegmentationDialog.h"
#include "SplitLayoutManager.h"
#include "TestTree.h"
#include "widgets/SharedWidgetEnv.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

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

// The client compiles the classes the library shares with it: a definition the library exported would
// take the place of the client's own (or the client's of the library's), and AddressSanitizer aborts
// at start on the doubled globals.
TEST(ClientSeam, TheLibraryExportsNoneOfTheCodeItSharesWithTheClient)
{
    void* library = dlopen("libTessela.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    const char* shared[] = {
        "_ZN12CTitleDialog16staticMetaObjectE", "_ZTV12CTitleDialog", "_ZTI12CTitleDialog",
        "_ZN12CTitleDialogC1EP7QWidgetb",
        "_ZN10MyMimeData16staticMetaObjectE", "_ZTV10MyMimeData", "_ZTI10MyMimeData", "_ZN10MyMimeDataC1Ev",
        "_ZN17CDeviceTreeWidget16staticMetaObjectE", "_ZTV17CDeviceTreeWidget", "_ZTI17CDeviceTreeWidget",
        "_ZN8CIniFileC1ERK7QString",
        "_ZN15CSkinStyleSheet4LoadERK7QString",
        "_ZN15SharedWidgetEnv10SkinFolderEv", "_ZN15SharedWidgetEnv9QssFolderEv", "_ZN15SharedWidgetEnv11TranslucentEb",
    };
    for (const char* name : shared)
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    EXPECT_NE(dlsym(library, "_ZN8CTessela16staticMetaObjectE"), nullptr) << "the grid itself stays exported";
    dlclose(library);
}

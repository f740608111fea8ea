// The grid library's side of the shared widgets: folders from the split-layout manager; its title
// dialogs are always translucent.
#include "widgets/SharedWidgetEnv.h"

#include "SplitLayoutManager.h"

namespace SharedWidgetEnv {

QString SkinFolder()
{
    return SplitLayoutManager::GetInstance()->skinFolder;
}

QString QssFolder()
{
    return SplitLayoutManager::GetInstance()->qssFolder;
}

bool Translucent(bool)
{
    return true;
}

}  // namespace SharedWidgetEnv

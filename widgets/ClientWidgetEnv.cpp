// The client's side of the shared widgets: folders from the global context; every title dialog
// is as translucent as its maker asks.
#include "widgets/SharedWidgetEnv.h"

#include "app/CGlobalContext.h"

namespace SharedWidgetEnv {

QString SkinFolder()
{
    return CGlobalContext::GetInstance()->ResourcePath;
}

QString QssFolder()
{
    return CGlobalContext::GetInstance()->QssPath;
}

bool Translucent(bool asked)
{
    return asked;
}

}  // namespace SharedWidgetEnv

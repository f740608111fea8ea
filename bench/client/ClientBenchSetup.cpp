#include "ClientBenchSetup.h"

#include <cstdlib>

#include <unistd.h>

#include <QString>

#include "app/CInitLanguage.h"
#include "platform/Platform.h"

FILE* TableOutput()
{
    platform::ReturnLargeBlocksWhenFreed();   // as the client's start does
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        return nullptr;
    return out;
}

void UseTheStage()
{
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    CInitLanguage::GetInstance()->SetRootPath(QStringLiteral(RURIVI_STAGE_DIR "/bin"));
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
}

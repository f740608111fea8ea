#include "ClientBenchSetup.h"

#include <cstdlib>

#include <unistd.h>

#include "app/CInitLanguage.h"
#include "platform/Platform.h"

namespace {

FILE* TableOutput()
{
    platform::ReturnLargeBlocksWhenFreed();   // as the client's start does
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        return nullptr;
    return out;
}

}   // namespace

ClientBench::ClientBench(int& argc, char** argv) : m_out(TableOutput()), m_app(argc, argv)
{
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    CInitLanguage::GetInstance()->SetRootPath(QStringLiteral(RURIVI_STAGE_DIR "/bin"));
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    m_run = std::make_unique<ClientLiveRun>(1);
}

ClientBench::~ClientBench()
{
    m_run.reset();
    if (m_out)
        std::fclose(m_out);
}

bool ClientBench::Start(const std::string& devicesXml)
{
    if (!m_out)
        return false;
    std::string why;
    if (m_run->Start(devicesXml, &why))
        return true;
    std::fprintf(m_out, "%s\n", why.c_str());
    return false;
}

/*
 * Silences the process's own output, keeps a private stream for the bench's table, and builds the
 * client on top of that. The constructor reports no failure itself: a stream that could not be
 * opened stays null until Start finds it and returns false. If the run fails to start, Start
 * prints the run's reason on the table.
 */
#include "ClientBenchSetup.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/CInitLanguage.h"
#include "platform/Platform.h"

namespace {

FILE* TableOutput()
{
    platform::ReturnLargeBlocksWhenFreed();   // as the client's start does
    // Copied before freopen closes the standard descriptor, so the table still reaches the
    // original terminal or file.
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        return nullptr;
    setvbuf(out, nullptr, _IOLBF, 0);   // each line as it comes, also into a file
    return out;
}

}   // namespace

std::string ClientBench::CameraRecorderXml(int channels, const char* more)
{
    std::string xml = std::string("<DevSim>\n  <Device name=\"") + ClientLiveRun::kRecorder +
                      "\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"1\" analog=\"" +
                      std::to_string(channels) +
                      "\" main=\"1920x1080\" sub=\"1920x1080\" fps=\"25\" keyframe=\"2\" picture=\"camera\""
                      " kbps=\"3500\"" + more + ">\n";
    for (int i = 0; i < channels; ++i)
        xml += "    <Channel index=\"" + std::to_string(i) + "\" name=\"Camera\" colour=\"#4080B0\"/>\n";
    return xml + "  </Device>\n</DevSim>\n";
}

ClientBench::ClientBench(int& argc, char** argv, int style) : m_out(TableOutput()), m_app(argc, argv)
{
    // The final 0 keeps a RURIVI_STAGE already set in the environment.
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    CInitLanguage::GetInstance()->SetRootPath(QStringLiteral(RURIVI_STAGE_DIR "/bin"));
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    m_run = std::make_unique<ClientLiveRun>(style);
}

ClientBench::~ClientBench()
{
    // The client goes first, while the application and the table still exist.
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

/*
 * Locates a small INI text file, reads it whole and keeps the three cloud values it knows. Load
 * gets the path and passes the text to Parse, which walks the lines while remembering the current
 * section; nothing is cached between calls.
 */
#include "kxsdk/CLibrarySettings.h"

#include "kxsdk/CNetSdkApi.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kxsdk {

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string SettingsPath()
{
    const char* overridden = std::getenv("RURIVI_KXSDK_INI");
    // An override that is set but empty counts as not set.
    return overridden && *overridden ? std::string(overridden) : CNetSdkApi::OwnFolder() + "KXSDK.ini";
}

}  // namespace

CLibrarySettings CLibrarySettings::Parse(const std::string& text)
{
    CLibrarySettings settings;
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        // The first equals sign splits the line, so a value may hold more of them:
        // "ClientToken=ab==" yields "ab==".
        const auto equals = line.find('=');
        if (section != "Cloud" || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (key == "Host")
            settings.cloudHost = value;
        else if (key == "AppKey")
            settings.cloudAppKey = value;
        else if (key == "ClientToken")
            settings.cloudClientToken = value;
    }
    return settings;
}

CLibrarySettings CLibrarySettings::Load()
{
    // A file that cannot be opened yields empty text, and so settings with three empty values.
    std::ifstream file(SettingsPath());
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

}  // namespace kxsdk

#pragma once
// Deployment settings of the library, from KXSDK.ini beside it (or the file named by the environment
// variable RURIVI_KXSDK_INI): the own-cloud service's host name, application key and client token.

#include <string>

namespace kxsdk {

struct CLibrarySettings {
    std::string cloudHost;
    std::string cloudAppKey;
    std::string cloudClientToken;

    // Read at each call, so that a changed file counts from the next login on. Missing keys stay empty.
    static CLibrarySettings Load();
    // "[Cloud]" with "Host=", "AppKey=" and "ClientToken="; other sections and keys are ignored.
    static CLibrarySettings Parse(const std::string& text);
};

}  // namespace kxsdk

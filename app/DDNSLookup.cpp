/*
 * Gives out one shared settings record and turns error codes into text, while the lookup itself
 * refuses at once without using its arguments.
 */
#include "app/DDNSLookup.h"

#include <mutex>

#include "app/CInitLanguage.h"

namespace {

std::mutex g_configLock;
DDNSConfig g_config{};

// The position is the error code, so the order must stay: 0 gives the first text, 9 the last.
const char* const kErrorTexts[] = {
    "DDNS Interal Error",
    "DDNSNo Error",
    "DDNS Invalid Ip or Port",
    "DDNS Cannot Connect to The DDNS Server",
    "DDNS Send Login Request Failed",
    "DDNS User Name or Password Is Not Correct",
    "DDNS Login to The DDNS Server Timeout",
    "DDNS Send Query By ID Request Failed",
    "DDNS The Device of This ID Is Not Existed",
    "DDNS Query By ID Timeout",
};

}  // namespace

DDNSConfig& GetDDNSConfig()
{
    std::lock_guard<std::mutex> guard(g_configLock);
    return g_config;
}

bool DDNSQueryByID(const DDNSConfig& /*config*/, const char* /*serial*/, void* /*result*/, int* /*errorCode*/)
{
    return false;
}

void GetDDNSErrorText(int code, QString& text)
{
    // Taken from the table, so an added text is in range at once; here -1 and 10 both fall to the
    // translated text.
    constexpr int count = int(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]));
    if (code >= 0 && code < count)
        text = QString::fromLatin1(kErrorTexts[code]);
    else   // a key, unlike the fixed texts above: translated so that no raw key shows
        text = CInitLanguage::GetInstance()->GetString(LANGKEY("Tip.DDNS UnKnown Error"));
}

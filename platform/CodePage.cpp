/*
 * Converts text between UTF-8 and the code page set for devices, which all threads share under a
 * lock. The two direction helpers return their input unchanged when the page is UTF-8 or the
 * conversion fails.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace platform {

namespace {
std::mutex g_codePageLock;
std::string g_deviceCodePage = "CP936";
}

bool ConvertCodePage(const std::string& in, const char* fromCode, const char* toCode, std::string* out)
{
    out->clear();
    // iconv_open takes the target first, the reverse of this function's own order.
    iconv_t cd = iconv_open(toCode, fromCode);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result;
    result.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = &result[0];
    size_t dstLeft = result.size();
    bool ok = true;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            // iconv has already moved src and dst past what it converted, so after growing the
            // buffer the loop resumes there. The offset is taken before resize(), which may move
            // the memory.
            if (errno == E2BIG) {
                const size_t used = size_t(dst - result.data());
                result.resize(result.size() * 2);
                dst = &result[0] + used;
                dstLeft = result.size() - used;
                continue;
            }
            // Invalid or cut-off input fails as a whole, and out stays empty.
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(size_t(dst - result.data()));
    *out = std::move(result);
    return true;
}

void SetDeviceCodePage(const std::string& codePage)
{
    std::lock_guard<std::mutex> guard(g_codePageLock);
    g_deviceCodePage = codePage.empty() ? "UTF-8" : codePage;
}

std::string DeviceCodePage()
{
    std::lock_guard<std::mutex> guard(g_codePageLock);
    return g_deviceCodePage;
}

std::string Utf8ToDevice(const std::string& utf8)
{
    const std::string page = DeviceCodePage();
    std::string out;
    if (page == "UTF-8" || !ConvertCodePage(utf8, "UTF-8", page.c_str(), &out))
        return utf8;
    return out;
}

std::string DeviceToUtf8(const std::string& deviceText)
{
    const std::string page = DeviceCodePage();
    std::string out;
    if (page == "UTF-8" || !ConvertCodePage(deviceText, page.c_str(), "UTF-8", &out))
        return deviceText;
    return out;
}

}  // namespace platform

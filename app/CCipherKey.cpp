/*
 * Keeps one key in memory and loads it from the key file at the first request. Callers take the
 * lock, then LoadLocked reads the file or, where a new key is allowed, creates one. m_loaded is
 * set only after a complete key was read or written, so the bytes in m_key count only while it is
 * true. A failed attempt leaves it false and the next call tries again.
 */
#include "app/CCipherKey.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "app/CAppFolder.h"
#include "app/CStoredSecrets.h"

namespace {

const char kKeyLine[] = "Key=";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ParseKeyText(const std::string& text, uint8_t key[CCipherKey::kKeyLength])
{
    // Demands exactly 16 hex digits. A bad digit further on fails after some key bytes have been
    // written, so the caller must not use the array on false.
    if (text.size() != CCipherKey::kKeyLength * 2)
        return false;
    for (size_t i = 0; i < CCipherKey::kKeyLength; ++i) {
        int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        key[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

std::string KeyText(const uint8_t key[CCipherKey::kKeyLength])
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < CCipherKey::kKeyLength; ++i) {
        text += digits[key[i] >> 4];
        text += digits[key[i] & 0xF];
    }
    return text;
}

void MakeDirectories(const std::string& filePath)
{
    // Searching from position 1 skips the root slash: "/a/b/c.ini" makes "/a" and then "/a/b".
    // Results are ignored because mkdir also fails for folders that exist; a folder that could not
    // be made shows up when the file is opened.
    for (size_t pos = filePath.find('/', 1); pos != std::string::npos; pos = filePath.find('/', pos + 1))
        ::mkdir(filePath.substr(0, pos).c_str(), 0755);
}

}  // namespace

CCipherKey& CCipherKey::Instance()
{
    static CCipherKey instance;
    return instance;
}

CCipherKey::CCipherKey()
    : m_path(CAppFolder::Path().toStdString() + "/../Organization/Cipher.ini")
{
}

void CCipherKey::SetKeyFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_path = path;
    // The old bytes stay in m_key, but clearing the flag keeps GetKey from handing them out.
    m_loaded = false;
}

std::string CCipherKey::KeyFile() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}

bool CCipherKey::GetKey(uint8_t key[kKeyLength])
{
    std::lock_guard<std::mutex> guard(m_lock);
    // On false the caller's array has not been written.
    if (!m_loaded && LoadLocked() != State::Ready)
        return false;
    std::memcpy(key, m_key, kKeyLength);
    return true;
}

CCipherKey::State CCipherKey::Status()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loaded ? State::Ready : LoadLocked();
}

CCipherKey::State CCipherKey::StartAnew()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loaded ? State::Ready : LoadLocked(true);
}

// The caller must hold m_lock. It is not recursive, so nothing called from here may go through the
// public methods.
CCipherKey::State CCipherKey::LoadLocked(bool anew)
{
    bool missing = false;
    if (ReadKeyFile(&missing)) {
        m_loaded = true;
        return State::Ready;
    }
    // A file with a broken key is left alone: a new key would make every stored secret unreadable.
    if (!missing)
        return State::Damaged;
    // A path without a slash means the current folder: "Cipher.ini" gives ".", "/data/Cipher.ini"
    // gives "/data".
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_path.substr(0, slash);
    // The check for stored secrets comes first, so CreateKeyFile is not even tried when they
    // exist, unless the caller starts anew.
    if ((!anew && CStoredSecrets::Present(QString::fromStdString(folder))) || !CreateKeyFile())
        return State::Missing;
    m_loaded = true;
    return State::Ready;
}

bool CCipherKey::ReadKeyFile(bool* fileMissing)
{
    *fileMissing = false;
    // errno is looked at straight after the open, before another call can change it: only ENOENT
    // counts as missing, so a file without read permission is reported as damaged.
    FILE* file = std::fopen(m_path.c_str(), "r");
    if (!file) {
        *fileMissing = (errno == ENOENT);
        return false;
    }
    ::fchmod(fileno(file), 0600);
    char line[256];
    bool found = false;
    // Other lines, such as the section header, are passed over. A "Key=" line that does not parse
    // does not end the search; a later valid one is still taken.
    while (!found && std::fgets(line, sizeof(line), file)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (text.compare(0, sizeof(kKeyLine) - 1, kKeyLine) == 0)
            found = ParseKeyText(text.substr(sizeof(kKeyLine) - 1), m_key);
    }
    std::fclose(file);
    return found;
}

bool CCipherKey::CreateKeyFile()
{
    std::random_device random;
    for (size_t i = 0; i < kKeyLength; i += 4) {
        // Each random number supplies four key bytes, so two numbers fill the eight.
        uint32_t r = random();
        for (size_t j = 0; j < 4 && i + j < kKeyLength; ++j)
            m_key[i + j] = uint8_t(r >> (8 * j));
    }
    MakeDirectories(m_path);
    std::string content = "[Cipher]\n" + std::string(kKeyLine) + KeyText(m_key) + "\n";
    // The process id keeps two processes starting together from writing the same temporary file.
    // The full content is synced there first, so the real name never shows a half-written key.
    std::string temp = m_path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() fails when another process created the file first; then its key holds.
    if (!written || ::link(temp.c_str(), m_path.c_str()) != 0) {
        ::unlink(temp.c_str());
        bool missing = false;
        // Reading the file again replaces the random bytes in m_key with the key that is really
        // stored.
        return ReadKeyFile(&missing);
    }
    ::unlink(temp.c_str());
    return true;
}

/*
 * Guards both directions between disk and TinyXML. Load rules out wrong file types and empty
 * files, reads all bytes, checks encoding and nesting, evens out the line ends and only then
 * parses. Save passes through SaveWith, which prints, flushes, syncs and renames in that fixed
 * order. The temporary's name carries the process id, and RemoveStaleTemporaries parses it back to
 * tell leftovers of ended processes from saves still running.
 */
#include "store/XmlFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SaveWith builds names with this mark and TemporaryOwner searches for it, so both depend on the
// same text. After a change, leftovers with the old mark would no longer be recognised.
const char kTempMark[] = ".tmp";

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/data/a.xml" gives "/data" and "/a.xml" gives "/", where a plain substr would give an empty
    // name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename changes the folder, not the file, so syncing the file alone would not make the new name
// durable.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id of a temporary name "<file>.tmp<pid>.<n>", or 0 when the name is not one.
long TemporaryOwner(const std::string& name)
{
    // The last mark counts, so a file that has ".tmp" in its own name still works:
    // "a.tmp.xml.tmp812.3" gives 812. A mark at position 0 has no file name before it and is
    // refused.
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    // sizeof counts the terminating zero of the mark, hence the minus one.
    const std::string rest = name.substr(mark + sizeof(kTempMark) - 1);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)))
        return 0;
    return std::atol(rest.substr(0, dot).c_str());
}

bool ProcessAlive(long pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists
    // but belongs to another user, so its files must stay too.
    return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool ReadWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Line ends as TinyXML's own file loading gives them: CR LF and a lone CR become LF.
std::string NormalisedLineEnds(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            out += bytes[i];
            continue;
        }
        out += '\n';
        // The LF of a CR LF pair is skipped because the CR has already produced one: "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return out;
}

size_t EndOf(const std::string& text, size_t from, const char* mark)
{
    const size_t at = text.find(mark, from);
    return at == std::string::npos ? std::string::npos : at + std::strlen(mark);
}

// The index just past the '>' that ends the tag opened at `open`, quoted attribute values skipped;
// npos when the tag never ends.
size_t EndOfTag(const std::string& text, size_t open)
{
    // Holds the quote character that opened the current value, so a '>' or the other kind of quote
    // inside it is passed over, as in title="a>b".
    char quote = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// Whether elements nest `limit` levels deep, counted as TinyXML descends: every start tag that is
// not empty ("<a/>") goes one level down, every end tag one up. Comments, CDATA and "<?...>",
// "<!...>" nest nothing.
bool NestsAsDeepAs(const std::string& text, int limit)
{
    int depth = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        const char next = at + 1 < text.size() ? text[at + 1] : 0;
        if (text.compare(at, 4, "<!--") == 0) {
            at = EndOf(text, at + 4, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = EndOf(text, at + 9, "]]>");
        } else if (next == '/') {
            // Clamped at zero, so stray end tags cannot build up a negative depth that would hide
            // later nesting.
            depth = depth > 0 ? depth - 1 : 0;
            at += 2;
        } else if (next == '?' || next == '!') {
            at = EndOf(text, at + 2, ">");
        } else {
            const size_t end = EndOfTag(text, at);
            // end - 2 is the character before '>'. For "<a><b/><c>" the depth goes 1, 1, 2. A tag
            // that never ends still counts as a level before the scan stops.
            if (end == std::string::npos || text[end - 2] != '/')
                ++depth;
            if (depth >= limit)
                return true;
            at = end;
        }
        if (at == std::string::npos)
            break;
    }
    return false;
}

}  // namespace

bool XmlFile::HoldsData(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || st.st_size > 0;
}

bool XmlFile::IsUtf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its followers need extra + 1 bytes; a sequence cut off at the end of
        // the text is refused before p[i] could read past it.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
            // 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const unsigned long kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by the number of following bytes. C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach, so it is refused.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

XmlFile::LoadResult XmlFile::Load(TiXmlDocument& doc, const std::string& path, TiXmlEncoding encoding)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return LoadResult::Missing;
    if (!S_ISREG(st.st_mode))
        return LoadResult::Damaged;
    if (st.st_size == 0)
        return LoadResult::Missing;
    // The exits above leave doc as the caller passed it; from here on its old content is gone,
    // whatever the result.
    doc.Clear();
    try {
        std::string bytes;
        if (!ReadWhole(path, &bytes))
            return LoadResult::Damaged;
        // Checked again because the file may have been emptied between stat and the read.
        if (bytes.empty())
            return LoadResult::Missing;
        // TinyXML passes bytes it cannot decode straight through; a later save would write them
        // back changed, so such a file is kept as it is.
        if (!IsUtf8(bytes) || NestsAsDeepAs(bytes, kMaxNesting))
            return LoadResult::Damaged;
        // The temporary string lives until Parse returns, so the pointer stays valid for the whole
        // call.
        doc.Parse(NormalisedLineEnds(bytes).c_str(), nullptr, encoding);
        return doc.Error() ? LoadResult::Damaged : LoadResult::Loaded;
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as Damaged, not Missing, so a caller does not take the file
        // for absent.
        return LoadResult::Damaged;
    }
}

bool XmlFile::Save(const TiXmlDocument& doc, const std::string& path, mode_t newFileMode)
{
    return SaveWith(path, [&doc](FILE* fp) { return doc.SaveFile(fp); }, newFileMode);
}

bool XmlFile::SaveWith(const std::string& path, const std::function<bool(FILE*)>& print, mode_t newFileMode)
{
    if (path.empty())
        return false;
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates saves within one, for example
    // "a.xml.tmp812.3". The file sits in the target's folder because rename cannot cross file
    // systems.
    const std::string temp = path + kTempMark + std::to_string(::getpid()) + "." + std::to_string(++counter);
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A name left by an earlier process that had the same id is taken over, never written through.
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink, a symbolic link
    // included.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (fd < 0)
        return false;
    // The umask narrows the mode given to open, so the old file's permissions are set explicitly.
    // The mask 07777 drops the file type bits.
    if (replacing)
        ::fchmod(fd, existing.st_mode & 07777);
    FILE* fp = ::fdopen(fd, "w");
    // Without a stream the descriptor must be closed by hand; once fdopen succeeds, fclose closes
    // it.
    if (!fp) {
        ::close(fd);
        std::remove(temp.c_str());
        return false;
    }
    const bool printed = print(fp);
    // fflush has to come before fsync: it moves the stream's buffer to the kernel, and fsync can
    // only write out what the kernel already has.
    bool ok = printed && std::fflush(fp) == 0 && ::fsync(::fileno(fp)) == 0;
    // fclose stands on the left so that it runs even after a failure; otherwise the stream would
    // leak.
    ok = (std::fclose(fp) == 0) && ok;
    // The rename replaces the target in one step, so a reader opens either the old file or the
    // complete new one.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

int XmlFile::RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long owner = TemporaryOwner(name);
        // The running process counts as alive, so its own saves in progress are not disturbed.
        // Names that are not temporaries give 0 and are passed over.
        if (owner <= 0 || ProcessAlive(owner))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat does not follow symbolic links, so a link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

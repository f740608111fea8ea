/*
 * Reads a library's ELF header and program header table with pread and compares the file ranges
 * they declare with the file's real size, without mapping anything. Each step rests on the one
 * before: the size guards the header read, the header gives the table's place and length, and the
 * table gives the segments. The first check that fails ends the run with its reason.
 */
#include "platform/LibraryFileCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// pread may deliver less than was asked, so this goes on until the whole range is filled; an error
// or the end of the file before that gives false.
bool ReadAt(int fd, void* target, size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(target);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, offset);
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
        offset += got;
    }
    return true;
}

bool Fails(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// [offset, offset + size) inside a file of `fileSize` bytes, without overflow.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize)
{
    // The subtraction runs only once offset <= fileSize holds, so it cannot wrap: offset 90 with
    // size 20 in a file of 100 bytes compares 20 with 10 and fails.
    return offset <= fileSize && size <= fileSize - offset;
}

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

bool HeaderLooksLikeOurs(const ElfW(Ehdr)& header)
{
    // The table is later read as an array of ElfW(Phdr), so with any other entry size the entries
    // after the first would be misread.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == kNativeClass &&
           header.e_phentsize == sizeof(ElfW(Phdr));
}

}  // namespace

bool LibraryFileCheck::IsLoadable(const std::string& path, std::string* why)
{
    const Descriptor file(path);
    if (file.fd() < 0)
        return Fails(why, "cannot open the library file");
    struct stat status {};
    if (fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode))
        return Fails(why, "not a regular file");
    const uint64_t fileSize = uint64_t(status.st_size);

    ElfW(Ehdr) header{};
    if (fileSize < sizeof header || !ReadAt(file.fd(), &header, sizeof header, 0))
        return Fails(why, "damaged library: the file ends inside its ELF header");
    if (!HeaderLooksLikeOurs(header))
        return Fails(why, "not a shared library of this machine");
    const uint64_t tableSize = uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
    if (header.e_phnum == 0 || !Inside(header.e_phoff, tableSize, fileSize))
        return Fails(why, "damaged library: its program headers lie outside the file");

    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(file.fd(), segments.data(), size_t(tableSize), off_t(header.e_phoff)))
        return Fails(why, "damaged library: its program headers cannot be read");
    for (const ElfW(Phdr)& segment : segments) {
        // p_filesz and not p_memsz: what a segment needs beyond its file bytes, such as .bss, is
        // zero-filled memory and may exceed the file.
        if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, fileSize))
            return Fails(why, "damaged library: the file ends inside a loadable segment");
    }
    return true;
}

}  // namespace platform

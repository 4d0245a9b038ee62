#include "devices/elf_check.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/posix_file.h"

namespace {
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOwnByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
constexpr int kOwnMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kOwnMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kOwnMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kOwnMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kOwnMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kOwnMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr int kOwnMachine = EM_PPC;
#elif defined(__s390__)
constexpr int kOwnMachine = EM_S390;
#else
constexpr int kOwnMachine = -1;  // unknown here: left to the loader
#endif

constexpr const char* kCutShort = "the file is cut short";
constexpr const char* kOtherProcessor = "it is built for another processor";
constexpr const char* kNoElf = "it is not a shared library (it has no ELF header)";
constexpr const char* kDamaged = "its ELF header is damaged";

class FileView {
public:
    FileView(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    uint64_t Size() const { return m_size; }
    // [offset, offset + length) lies inside the file, without overflow.
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    bool ReadAt(uint64_t offset, void* into, std::size_t length) const {
        if (!Holds(offset, length)) return false;
        std::size_t done = 0;
        while (done < length) {
            const ssize_t r = ::pread(m_fd, static_cast<char*>(into) + done, length - done,
                                      static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            done += static_cast<std::size_t>(r);
        }
        return true;
    }

private:
    int m_fd;
    uint64_t m_size;
};

bool Refuse(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

// The header, the program headers and the segments they name; then the
// section headers and the sections, which close a linker's output: a cut
// anywhere in the file takes some of them away.
bool CheckWhole(const FileView& file, std::string* reason) {
    Ehdr header{};
    if (!file.ReadAt(0, &header, sizeof header)) {
        // Fewer bytes than a header: a cut-off ELF file or something else.
        unsigned char start[SELFMAG] = {};
        const std::size_t have = file.Size() < SELFMAG ? static_cast<std::size_t>(file.Size()) : SELFMAG;
        if (!file.ReadAt(0, start, have) || std::memcmp(start, ELFMAG, have) != 0) return Refuse(reason, kNoElf);
        return Refuse(reason, kCutShort);
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Refuse(reason, kNoElf);
    if (header.e_ident[EI_CLASS] != kOwnClass || header.e_ident[EI_DATA] != kOwnByteOrder ||
        (kOwnMachine >= 0 && header.e_machine != kOwnMachine))
        return Refuse(reason, kOtherProcessor);

    if (header.e_phnum != 0 && header.e_phentsize != sizeof(Phdr)) return Refuse(reason, kDamaged);
    if (header.e_shnum != 0 && header.e_shentsize != sizeof(Shdr)) return Refuse(reason, kDamaged);

    // Section counts beyond the header's 16 bits stand in section 0.
    uint64_t sectionCount = header.e_shnum;
    uint64_t segmentCount = header.e_phnum;
    if (header.e_shoff != 0 && (header.e_shnum == 0 || header.e_phnum == PN_XNUM)) {
        Shdr first{};
        if (!file.ReadAt(header.e_shoff, &first, sizeof first)) return Refuse(reason, kCutShort);
        if (header.e_shnum == 0) sectionCount = first.sh_size;
        if (header.e_phnum == PN_XNUM) segmentCount = first.sh_info;
    }

    // Counts are bounded by the file before anything is multiplied or allocated.
    if (segmentCount > file.Size() / sizeof(Phdr) || !file.Holds(header.e_phoff, segmentCount * sizeof(Phdr)))
        return Refuse(reason, kCutShort);
    std::vector<Phdr> segments(static_cast<std::size_t>(segmentCount));
    if (!segments.empty() && !file.ReadAt(header.e_phoff, segments.data(), segments.size() * sizeof(Phdr)))
        return Refuse(reason, kCutShort);
    for (const Phdr& segment : segments)
        if (!file.Holds(segment.p_offset, segment.p_filesz)) return Refuse(reason, kCutShort);

    if (sectionCount == 0) return true;
    if (sectionCount > file.Size() / sizeof(Shdr) || !file.Holds(header.e_shoff, sectionCount * sizeof(Shdr)))
        return Refuse(reason, kCutShort);
    std::vector<Shdr> sections(static_cast<std::size_t>(sectionCount));
    if (!file.ReadAt(header.e_shoff, sections.data(), sections.size() * sizeof(Shdr)))
        return Refuse(reason, kCutShort);
    for (const Shdr& section : sections)
        if (section.sh_type != SHT_NOBITS && !file.Holds(section.sh_offset, section.sh_size))
            return Refuse(reason, kCutShort);
    return true;
}
}  // namespace

bool CheckElfLibrary(const std::string& path, std::string* reason) {
    int error = 0;
    struct stat info {};
    const int fd = posix_file::OpenRegular(path.c_str(), &error, &info);
    if (fd < 0) {
        if (reason) *reason = posix_file::ErrorText(error);
        return false;
    }
    const bool whole = CheckWhole(FileView(fd, static_cast<uint64_t>(info.st_size)), reason);
    ::close(fd);
    return whole;
}

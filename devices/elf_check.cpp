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
using Dyn = ElfW(Dyn);
using Sym = ElfW(Sym);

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

struct Refusal {
    const char* reason;
    bool damage;
};
constexpr Refusal kCutShort{"the file is cut short", false};
constexpr Refusal kOtherProcessor{"it is built for another processor", false};
constexpr Refusal kNoElf{"it is not a shared library (it has no ELF header)", false};
constexpr Refusal kDamaged{"its ELF header gives wrong entry sizes", true};
constexpr Refusal kBadProgramHeaders{"its program headers point outside the file", true};
constexpr Refusal kBadDynamicTable{"its dynamic table points outside its segments", true};
constexpr Refusal kBadSymbols{"its symbol table points outside its code and data", true};
constexpr Refusal kBadSectionHeaders{"its section headers point outside the file", true};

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

struct Outcome {
    std::string* reason;
    bool* damaged;
};

bool Refuse(const Outcome& outcome, const Refusal& refusal) {
    if (outcome.reason) *outcome.reason = refusal.reason;
    if (outcome.damaged) *outcome.damaged = refusal.damage;
    return false;
}

// A linker writes the section headers last, so while they are all there the
// file has its full length, and anything else pointing past its end is
// damage rather than a cut. Without section headers a cut cannot be told
// from damage; a cut is the likelier.
const Refusal& Beyond(bool fullLength, const Refusal& damaged) { return fullLength ? damaged : kCutShort; }

// [address, address + size) lies in the memory of one loadable segment (one
// of code, with `code`).
bool InSegment(const std::vector<Phdr>& segments, uint64_t address, uint64_t size, bool code = false) {
    for (const Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD || address < segment.p_vaddr) continue;
        if (code && !(segment.p_flags & PF_X)) continue;
        const uint64_t into = address - segment.p_vaddr;
        if (into <= segment.p_memsz && size <= segment.p_memsz - into) return true;
    }
    return false;
}

// The tables the dynamic table names lie in the library's own memory, with
// the sizes it gives them. The loader reads them unchecked; some sizes it even
// cuts to 32 bits, so that a damaged one silently skips the library's
// initialisation, and the library then fails in its own code.
bool DynamicTableFits(const FileView& file, const std::vector<Phdr>& segments) {
    struct Table {
        int64_t addressTag, sizeTag;
        uint64_t unit;  // the size is a whole number of these
        uint64_t address = 0, size = 0;
        bool hasAddress = false;
    } tables[] = {
        {DT_STRTAB, DT_STRSZ, 1},           {DT_SYMTAB, DT_NULL, 1},          {DT_HASH, DT_NULL, 1},
        {DT_GNU_HASH, DT_NULL, 1},          {DT_RELA, DT_RELASZ, sizeof(ElfW(Rela))},
        {DT_REL, DT_RELSZ, sizeof(ElfW(Rel))}, {DT_JMPREL, DT_PLTRELSZ, 1},
        {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, sizeof(ElfW(Addr))},
        {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, sizeof(ElfW(Addr))},
        {DT_INIT, DT_NULL, 1},              {DT_FINI, DT_NULL, 1},            {DT_VERSYM, DT_NULL, 1},
        {DT_VERNEED, DT_NULL, 1},           {DT_VERDEF, DT_NULL, 1},
    };
    for (const Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        const uint64_t count = segment.p_filesz / sizeof(Dyn);
        for (uint64_t i = 0; i < count; ++i) {
            Dyn entry{};
            if (!file.ReadAt(segment.p_offset + i * sizeof(Dyn), &entry, sizeof entry)) return false;
            if (entry.d_tag == DT_NULL) break;
            for (Table& table : tables) {
                if (entry.d_tag == table.addressTag) {
                    table.address = entry.d_un.d_ptr;
                    table.hasAddress = true;
                } else if (entry.d_tag == table.sizeTag) {
                    table.size = entry.d_un.d_val;
                }
            }
        }
    }
    for (const Table& table : tables) {
        if (!table.hasAddress) continue;
        if (table.size % table.unit != 0 || !InSegment(segments, table.address, table.size)) return false;
    }
    return true;
}

// The symbols the library defines for others lie in its own memory, its
// functions in its code, and those it takes from others are global ones. A
// damaged entry makes the loader bind a call into the library (a local or
// hidden symbol binds to its own address 0), which crashes only when made.
bool SymbolsFit(const FileView& file, const std::vector<Phdr>& segments, const std::vector<Shdr>& sections) {
    for (const Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM) continue;
        if (section.sh_entsize != sizeof(Sym)) return false;
        std::vector<Sym> symbols(static_cast<std::size_t>(section.sh_size / sizeof(Sym)));
        if (!symbols.empty() && !file.ReadAt(section.sh_offset, symbols.data(), symbols.size() * sizeof(Sym)))
            return false;
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            const Sym& symbol = symbols[i];
            if (symbol.st_shndx == SHN_UNDEF) {
                const unsigned binding = symbol.st_info >> 4;
                if ((binding != STB_GLOBAL && binding != STB_WEAK) || (symbol.st_other & 3) != STV_DEFAULT)
                    return false;
                continue;
            }
            if (symbol.st_shndx >= SHN_LORESERVE) continue;
            if (symbol.st_shndx >= sections.size()) return false;
            const unsigned type = symbol.st_info & 0xf;
            if (type == STT_TLS) continue;  // an offset into the thread's block
            const bool function = type == STT_FUNC || type == STT_GNU_IFUNC;
            if (!InSegment(segments, symbol.st_value, symbol.st_size, function)) return false;
        }
    }
    return true;
}

// The header, the program headers and the segments they name; then the
// section headers and the sections, which close a linker's output: a cut
// anywhere in the file takes some of them away.
bool CheckWhole(const FileView& file, const Outcome& reason) {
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
    const bool sectionTableWhole = sectionCount != 0 && sectionCount <= file.Size() / sizeof(Shdr) &&
                                   file.Holds(header.e_shoff, sectionCount * sizeof(Shdr));

    if (segmentCount > file.Size() / sizeof(Phdr) || !file.Holds(header.e_phoff, segmentCount * sizeof(Phdr)))
        return Refuse(reason, Beyond(sectionTableWhole, kBadProgramHeaders));
    std::vector<Phdr> segments(static_cast<std::size_t>(segmentCount));
    if (!segments.empty() && !file.ReadAt(header.e_phoff, segments.data(), segments.size() * sizeof(Phdr)))
        return Refuse(reason, kCutShort);
    for (const Phdr& segment : segments)
        if (!file.Holds(segment.p_offset, segment.p_filesz))
            return Refuse(reason, Beyond(sectionTableWhole, kBadProgramHeaders));

    if (!DynamicTableFits(file, segments)) return Refuse(reason, kBadDynamicTable);

    if (sectionCount == 0) return true;
    if (!sectionTableWhole) return Refuse(reason, kCutShort);
    std::vector<Shdr> sections(static_cast<std::size_t>(sectionCount));
    if (!file.ReadAt(header.e_shoff, sections.data(), sections.size() * sizeof(Shdr)))
        return Refuse(reason, kCutShort);
    for (const Shdr& section : sections)
        if (section.sh_type != SHT_NOBITS && !file.Holds(section.sh_offset, section.sh_size))
            return Refuse(reason, kBadSectionHeaders);
    if (!SymbolsFit(file, segments, sections)) return Refuse(reason, kBadSymbols);
    return true;
}
}  // namespace

bool CheckElfLibrary(const std::string& path, std::string* reason, bool* damaged) {
    if (damaged) *damaged = false;
    int error = 0;
    struct stat info {};
    const int fd = posix_file::OpenRegular(path.c_str(), &error, &info);
    if (fd < 0) {
        if (reason) *reason = posix_file::ErrorText(error);
        return false;
    }
    const bool whole = CheckWhole(FileView(fd, static_cast<uint64_t>(info.st_size)), Outcome{reason, damaged});
    ::close(fd);
    return whole;
}

// The check a plug-in file passes before the system loader maps it, on copies
// of this test program (a whole ELF file of this processor) cut short or
// altered.
#include "devices/elf_check.h"

#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/devices/damaged_plugin_variants.h"
#include "tests/support/fifo_watchdog.h"
#include "tests/support/temp_folder_test.h"

namespace fs = std::filesystem;

namespace {

// Makes test files in the temporary folder. Some are whole copies of the running test binary,
// which are known good ELF files of this processor, and some hold given bytes. Reason turns a
// failed check into one string that can be compared.
class ElfCheckTest : public TempFolderTest {
protected:
    // A copy of this program under `name`.
    std::string CopyOfSelf(const std::string& name) const {
        const std::string path = (dir_ / name).string();
        // /proc/self/exe links to the running executable, so the copy is a complete ELF file of
        // this very processor, class and byte order.
        fs::copy_file(fs::read_symlink("/proc/self/exe"), path);
        return path;
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static void Patch(const std::string& path, std::size_t offset, const void* bytes, std::size_t n) {
        // The file is opened for both input and output so it is changed in place and keeps its
        // length; an output-only stream would truncate it.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    }
    // The reason, with " (damaged)" after it when the check calls it damage.
    static std::string Reason(const std::string& path) {
        std::string reason = "(none)";
        bool damaged = false;
        // Every file handed here must fail the check. The reason starts as (none), so a failure
        // that sets no reason still shows in the comparison.
        EXPECT_FALSE(CheckElfLibrary(path, &reason, &damaged)) << path;
        return damaged ? reason + " (damaged)" : reason;
    }
};

TEST_F(ElfCheckTest, AWholeFileOfThisProcessorPasses) {
    std::string reason;
    EXPECT_TRUE(CheckElfLibrary(CopyOfSelf("whole.d85"), &reason)) << reason;
}

TEST_F(ElfCheckTest, EveryCutIsFound) {
    const std::string path = CopyOfSelf("cut.d85");
    const uintmax_t size = fs::file_size(path);
    // Every 5% from 95% down to nothing, and an interrupted copy's first 1000
    // bytes; one copy cut ever shorter.
    std::vector<uintmax_t> lengths = {1000, 2};
    // Whole percentages of the full size: for a 2,000,000-byte file, 95% is 1,900,000 bytes and 0%
    // is none. The 2 gives a file shorter than any header.
    for (int percent = 95; percent >= 0; percent -= 5) lengths.push_back(size * percent / 100);
    // Longest first, because the one copy is only ever shortened; growing it back would add zero
    // bytes, not the lost content.
    std::sort(lengths.rbegin(), lengths.rend());
    for (uintmax_t length : lengths) {
        fs::resize_file(path, length);
        EXPECT_EQ(Reason(path), "the file is cut short") << length << " of " << size << " bytes";
    }
}

// A full-length file whose headers point past its end is damaged, not cut
// short: garbage in one section header, in one program header, in the
// program header table's place.
TEST_F(ElfCheckTest, HeadersPointingOutsideAWholeFileAreDamage) {
    using Ehdr = ElfW(Ehdr);
    using Phdr = ElfW(Phdr);
    using Shdr = ElfW(Shdr);
    const std::string original = CopyOfSelf("original.d85");
    Ehdr header{};
    // Reads the running file's own ELF header to find its section and program header tables.
    std::ifstream(original, std::ios::binary).read(reinterpret_cast<char*>(&header), sizeof header);
    // The cases patch the third section header and the second program header, so those must exist.
    ASSERT_GT(header.e_shnum, 2);
    ASSERT_GT(header.e_phnum, 1);
    const uint64_t allOnes = ~uint64_t{0};
    // Two out-of-range values: all ones, which overflows any offset plus size, and 2 to the 40th
    // (one tebibyte), far past this file's end.
    const uint64_t huge = uint64_t{1} << 40;
    struct Case {
        const char* what;
        std::size_t offset;
        uint64_t value;
        const char* reason;
    } cases[] = {
        {"section offset", header.e_shoff + 2 * sizeof(Shdr) + offsetof(Shdr, sh_offset), huge,
         "its section headers point outside the file (damaged)"},
        {"section size", header.e_shoff + 2 * sizeof(Shdr) + offsetof(Shdr, sh_size), allOnes,
         "its section headers point outside the file (damaged)"},
        {"segment offset", header.e_phoff + sizeof(Phdr) + offsetof(Phdr, p_offset), allOnes,
         "its program headers point outside the file (damaged)"},
        {"segment size", header.e_phoff + sizeof(Phdr) + offsetof(Phdr, p_filesz), huge,
         "its program headers point outside the file (damaged)"},
        {"program header table", offsetof(Ehdr, e_phoff), huge,
         "its program headers point outside the file (damaged)"},
    };
    for (const Case& c : cases) {
        const std::string path = CopyOfSelf(std::string(c.what) + ".d85");
        // Each case patches a fresh whole copy, so only one fault is seen at a time, and the full
        // length rules out the cut-short reason.
        Patch(path, c.offset, &c.value, sizeof c.value);
        EXPECT_EQ(Reason(path), c.reason) << c.what;
    }
}

// Tables the loader trusts, pointing where nothing of the library is: the
// initialisation array's size in the dynamic table, and an imported symbol
// made hidden, which would bind its calls to the library's own address 0.
TEST_F(ElfCheckTest, TablesPointingOutsideTheLibraryAreDamage) {
    using damaged_plugin_detail::Read;
    using Shdr = ElfW(Shdr);
    using Sym = ElfW(Sym);
    const std::string original = CopyOfSelf("original.d85");
    std::string bytes;
    {
        std::ifstream in(original, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto header = Read<ElfW(Ehdr)>(bytes, 0);
    // Offset of the value field of the DT_INIT_ARRAYSZ entry; the assertion below treats zero as
    // not found.
    const std::size_t initArraySize = damaged_plugin_detail::DynamicEntryValueOffset(bytes, DT_INIT_ARRAYSZ);
    std::size_t importedSymbol = 0;
    // Scans each dynamic symbol table for the first undefined, that is imported, symbol, skipping
    // entry 0, which ELF reserves as the null symbol. It keeps the offset of that symbol's
    // visibility byte.
    for (int i = 0; i < header.e_shnum; ++i) {
        const auto section = Read<Shdr>(bytes, header.e_shoff + i * sizeof(Shdr));
        if (section.sh_type != SHT_DYNSYM) continue;
        const std::size_t end = section.sh_offset + section.sh_size;
        for (std::size_t y = section.sh_offset + sizeof(Sym); y < end; y += sizeof(Sym)) {
            const auto symbol = Read<Sym>(bytes, y);
            if (symbol.st_shndx == SHN_UNDEF && importedSymbol == 0) importedSymbol = y + offsetof(Sym, st_other);
        }
    }
    // Both must be found in the running binary, or the patches below would land at offset zero.
    ASSERT_NE(initArraySize, 0u);
    ASSERT_NE(importedSymbol, 0u);

    const std::string dynamic = CopyOfSelf("dynamic.d85");
    const uint64_t huge = uint64_t{1} << 40;
    Patch(dynamic, initArraySize, &huge, sizeof huge);
    EXPECT_EQ(Reason(dynamic), "its dynamic table points outside its segments (damaged)");
    const std::string symbols = CopyOfSelf("symbols.d85");
    const unsigned char hidden = STV_HIDDEN;
    // Only st_other changes, so the symbol stays undefined while becoming hidden.
    Patch(symbols, importedSymbol, &hidden, 1);
    EXPECT_EQ(Reason(symbols), "its symbol table points outside its code and data (damaged)");
}

TEST_F(ElfCheckTest, AHeaderForAnotherProcessorIsNamedSo) {
#if defined(__x86_64__)
    // A machine code other than this build's own. Only e_machine changes, so class and byte order
    // still match.
    const ElfW(Half) otherMachine = EM_AARCH64;
#else
    const ElfW(Half) otherMachine = EM_X86_64;
#endif
    // The opposite of this build's class and byte order, taken from the pointer size and the
    // compiler's byte-order macros.
    const unsigned char otherClass = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
    const unsigned char otherOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB;
    struct Case {
        const char* what;
        std::size_t offset;
        const void* bytes;
        std::size_t size;
    } cases[] = {
        {"machine", offsetof(ElfW(Ehdr), e_machine), &otherMachine, sizeof otherMachine},
        {"class", EI_CLASS, &otherClass, 1},
        {"byte order", EI_DATA, &otherOrder, 1},
    };
    for (const Case& c : cases) {
        const std::string path = CopyOfSelf(std::string(c.what) + ".d85");
        // Each case changes one identity field in an otherwise whole copy, and every case must
        // give the same plain reason.
        Patch(path, c.offset, c.bytes, c.size);
        EXPECT_EQ(Reason(path), "it is built for another processor") << c.what;
    }
}

TEST_F(ElfCheckTest, FilesThatAreNoLibraryOrNoFileAreRefusedInPlainWords) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text.d85", std::string(300, 'g'), "it is not a shared library (it has no ELF header)"},
        {"tiny.d85", "MZ", "it is not a shared library (it has no ELF header)"},
        {"empty.d85", "", "the file is cut short"},
        {"start.d85", "\x7f" "EL", "the file is cut short"},
    };
    // Content is judged before length: the two-byte file and the long text are both refused for
    // having no ELF header, while the empty and three-byte files count as cut short.
    for (const Case& c : cases) EXPECT_EQ(Reason(WriteBytes(c.name, c.bytes)), c.reason) << c.name;
    // A missing path is reported in the system's own error text, not in one of the check's own
    // phrases.
    EXPECT_EQ(Reason((dir_ / "missing.d85").string()), "No such file or directory");

    // A FIFO and a directory are each made fresh at the same path. Opening a FIFO for reading
    // blocks until a writer appears, so the check must refuse it without reading.
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        const std::string path = (dir_ / "special.d85").string();
        ASSERT_TRUE(MakeSpecialFile(path, kind));
        FifoWatchdog guard(path);
        EXPECT_EQ(Reason(path), "it is not a regular file") << SpecialFileName(kind);
        // Stop reports true when the check waited on the file, which the test counts as a failure.
        EXPECT_FALSE(guard.Stop()) << SpecialFileName(kind) << ": the check waited on it";
    }
}

}  // namespace

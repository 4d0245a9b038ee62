// Damaged copies of a built plug-in, each of full length: entries of its
// dynamic table set to small, huge or all-ones values, program headers with a
// bad address, size, alignment or no permissions, and a seeded set of random
// 1-4 byte flips in its first 4 KiB (the headers and the tables the loader
// reads first) and in its section headers.
#pragma once

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

struct DamagedVariant {
    std::string name;   // what was changed, for the test's report
    std::string bytes;  // the whole file
};

namespace damaged_plugin_detail {
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);

template <typename T>
T Read(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset <= bytes.size() && sizeof value <= bytes.size() - offset)
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Where the value of the first entry of `tag` in the dynamic table lies in
// the file; 0 when there is none.
inline std::size_t DynamicEntryValueOffset(const std::string& bytes, int64_t tag) {
    const Ehdr header = Read<Ehdr>(bytes, 0);
    for (int i = 0; i < header.e_phnum; ++i) {
        const Phdr segment = Read<Phdr>(bytes, header.e_phoff + static_cast<std::size_t>(i) * sizeof(Phdr));
        if (segment.p_type != PT_DYNAMIC) continue;
        for (std::size_t at = segment.p_offset; at + sizeof(Dyn) <= segment.p_offset + segment.p_filesz;
             at += sizeof(Dyn)) {
            const Dyn entry = Read<Dyn>(bytes, at);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == tag) return at + offsetof(Dyn, d_un);
        }
    }
    return 0;
}

template <typename T>
DamagedVariant Patched(const std::string& original, std::string name, std::size_t offset, T value) {
    DamagedVariant variant{std::move(name), original};
    std::memcpy(variant.bytes.data() + offset, &value, sizeof value);
    return variant;
}

struct Named {
    int64_t tag;
    const char* name;
};
inline constexpr Named kDynamicTags[] = {
    {DT_NEEDED, "NEEDED"},     {DT_STRTAB, "STRTAB"},         {DT_STRSZ, "STRSZ"},
    {DT_SYMTAB, "SYMTAB"},     {DT_SYMENT, "SYMENT"},         {DT_HASH, "HASH"},
    {DT_GNU_HASH, "GNU_HASH"}, {DT_RELA, "RELA"},             {DT_RELASZ, "RELASZ"},
    {DT_RELAENT, "RELAENT"},   {DT_JMPREL, "JMPREL"},         {DT_PLTRELSZ, "PLTRELSZ"},
    {DT_INIT, "INIT"},         {DT_FINI, "FINI"},             {DT_INIT_ARRAY, "INIT_ARRAY"},
    {DT_INIT_ARRAYSZ, "INIT_ARRAYSZ"}, {DT_FINI_ARRAY, "FINI_ARRAY"}, {DT_FINI_ARRAYSZ, "FINI_ARRAYSZ"},
    {DT_VERSYM, "VERSYM"},     {DT_VERNEED, "VERNEED"},       {DT_VERNEEDNUM, "VERNEEDNUM"},
};
struct Value {
    uint64_t value;
    const char* name;
};
inline constexpr Value kBadValues[] = {{0x10, "small"}, {uint64_t{1} << 40, "huge"}, {~uint64_t{0}, "all-ones"}};
}  // namespace damaged_plugin_detail

// The variants of `original` (a shared library of this processor); empty when
// it has no dynamic table.
inline std::vector<DamagedVariant> DamagedVariants(const std::string& original, unsigned seed, int flips) {
    using namespace damaged_plugin_detail;
    std::vector<DamagedVariant> variants;
    const Ehdr header = Read<Ehdr>(original, 0);

    // Program headers: the loadable segments, the dynamic table's and the
    // read-only-after-relocation one.
    bool dynamic = false;
    for (int i = 0; i < header.e_phnum; ++i) {
        const std::size_t at = header.e_phoff + static_cast<std::size_t>(i) * sizeof(Phdr);
        const Phdr segment = Read<Phdr>(original, at);
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC && segment.p_type != PT_GNU_RELRO) continue;
        const std::string name = "segment " + std::to_string(i) + " ";
        const auto patch = [&](const std::string& what, std::size_t field, auto value) {
            variants.push_back(Patched(original, name + what, at + field, value));
        };
        for (const Value& bad : {Value{~uint64_t{0} << 12, "huge"}, kBadValues[2], Value{segment.p_vaddr + 1, "odd"}})
            patch(std::string("address ") + bad.name, offsetof(Phdr, p_vaddr), bad.value);
        for (const Value& bad : {kBadValues[1], kBadValues[2]})
            patch(std::string("size ") + bad.name, offsetof(Phdr, p_memsz), bad.value);
        for (const Value& bad : {Value{3, "3"}, kBadValues[1]})
            patch(std::string("alignment ") + bad.name, offsetof(Phdr, p_align), bad.value);
        patch("no permissions", offsetof(Phdr, p_flags), ElfW(Word){0});
    }
    if (!dynamic) return {};

    // The dynamic table: the first entry of each tag, three bad values each.
    for (const Named& tag : kDynamicTags) {
        const std::size_t at = DynamicEntryValueOffset(original, tag.tag);
        if (at == 0) continue;
        for (const Value& bad : kBadValues)
            variants.push_back(Patched(original, std::string("dynamic ") + tag.name + " " + bad.name, at, bad.value));
    }

    // Random flips of 1 to 4 bytes in the first 4 KiB, and a third as many in
    // the section headers at the end.
    std::mt19937 random(seed);
    const auto flipIn = [&](std::size_t from, std::size_t length, const char* where) {
        DamagedVariant variant{std::string("flips in ") + where, original};
        const int count = std::uniform_int_distribution<int>(1, 4)(random);
        for (int k = 0; k < count; ++k) {
            const std::size_t at = from + std::uniform_int_distribution<std::size_t>(0, length - 1)(random);
            const auto mask = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
            variant.bytes[at] = static_cast<char>(variant.bytes[at] ^ mask);
            variant.name += ' ';
            variant.name += std::to_string(at);
        }
        variants.push_back(std::move(variant));
    };
    for (int i = 0; i < flips; ++i) flipIn(0, original.size() < 4096 ? original.size() : 4096, "the first 4 KiB");
    const std::size_t sectionHeaders = static_cast<std::size_t>(header.e_shnum) * header.e_shentsize;
    if (sectionHeaders != 0 && header.e_shoff + sectionHeaders <= original.size())
        for (int i = 0; i < flips / 3; ++i) flipIn(header.e_shoff, sectionHeaders, "the section headers");
    return variants;
}

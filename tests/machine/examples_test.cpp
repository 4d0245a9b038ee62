// The sample images in examples/ must be what their listings say, and must run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "devices/device_tables.h"
#include "machine/machine.h"
#include "machine/number_text.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a data line's operands ("db 02h,22h"), or nothing when one of
// them is not a byte.
std::vector<uint8_t> DataBytes(const std::string& operands) {
    std::vector<uint8_t> bytes;
    std::istringstream list(operands);
    std::string item;
    while (std::getline(list, item, ',')) {
        int ok = 0;
        const int32_t value = ParseNumber(item, &ok);
        if (!ok || value < 0 || value > 0xFF) return {};
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

// Assembles every listing line ("; addr  bytes  [label:] source") of an example
// into a fresh machine and compares with the listed bytes and with the image.
// A "db" line lists bytes of data, which must be its operands.
void CheckListingAgainstImage(const std::string& name) {
    const std::string base = std::string(ORVEL_EXAMPLES_DIR) + "/" + name;
    std::vector<uint8_t> image = ReadFile(base + ".bin");
    ASSERT_FALSE(image.empty()) << base << ".bin";
    std::ifstream asmFile(base + ".asm");
    ASSERT_TRUE(asmFile) << base << ".asm";

    CMachine machine(0);
    std::string text;
    int listed = 0;
    while (std::getline(asmFile, text)) {
        // ";", the address, the bytes, then an optional label and the source.
        std::istringstream fields(text);
        std::string semicolon, addressText, word;
        if (!(fields >> semicolon >> addressText) || semicolon != ";" || addressText.size() != 4 ||
            addressText.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            continue;
        const uint16_t address = static_cast<uint16_t>(std::stoul(addressText, nullptr, 16));
        std::vector<uint8_t> expected;
        while (fields >> word && word.size() == 2 && word.find_first_not_of("0123456789ABCDEF") == std::string::npos)
            expected.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
        if (!word.empty() && word.back() == ':') fields >> word;  // a label
        std::string rest;
        std::getline(fields, rest);
        std::string source = word + rest;
        source = source.substr(0, source.find(';'));  // the comment
        if (word == "db") {
            ASSERT_EQ(DataBytes(rest.substr(0, rest.find(';'))), expected) << text;
            for (std::size_t i = 0; i < expected.size(); ++i)
                machine.m_memory.PokeByte(static_cast<uint16_t>(address + i), expected[i]);
        } else {
            ASSERT_EQ(machine.Assemble(source, address), 0) << text;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(machine.m_memory.ReadByte(static_cast<uint16_t>(address + i)), expected[i]) << text;
            ASSERT_LT(address + i, image.size()) << text;
            EXPECT_EQ(image[address + i], expected[i]) << text;
        }
        ++listed;
    }
    EXPECT_GT(listed, 3) << name;
}

void Load(CMachine& machine, const std::string& name) {
    std::vector<uint8_t> image = ReadFile(std::string(ORVEL_EXAMPLES_DIR) + "/" + name + ".bin");
    for (std::size_t a = 0; a < image.size(); ++a) machine.m_memory.PokeByte(static_cast<uint16_t>(a), image[a]);
}

TEST(SampleImages, ListingsAssembleToTheirImages) {
    CheckListingAgainstImage("basic_io_echo");
    CheckListingAgainstImage("rst55_counter");
    CheckListingAgainstImage("lcd_demo");
}

TEST(SampleImages, Rst55CounterCountsEachPulse) {
    ResetDeviceTables();
    CMachine machine;  // the program's own memory map: the image lies in ROM
    Load(machine, "rst55_counter");
    for (int i = 0; i < 20; ++i) machine.Step();
    EXPECT_EQ(machine.m_memory.ReadByte(machine.m_PC), 0x76) << "waits on its HLT";
    for (int pulse = 1; pulse <= 3; ++pulse) {
        StoreInterruptWord(Rst55, 30);
        for (int i = 0; i < 40; ++i) machine.Step();
        EXPECT_EQ(machine.m_BC >> 8, pulse);
        EXPECT_EQ(machine.m_memory.ReadByte(machine.m_PC), 0x76) << "back on its HLT";
    }
    ResetDeviceTables();
}

}  // namespace

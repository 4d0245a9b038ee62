// Runs a CP/M ".COM" CPU test program on an all-RAM machine: the image at
// 0100h, a RET at the BDOS entry 0005h whose console calls (C = 2: the
// character in E; C = 9: the text at DE up to "$") are caught before they
// execute, and the end of the program at PC = 0000h.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace cpm {

inline std::string TestDataPath(const std::string& name) {
    return std::string(ORVEL_TESTDATA_DIR) + "/cpu/" + name;
}

// The file's bytes, or empty when it cannot be read.
inline std::vector<uint8_t> ReadProgram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Load(CMachine& machine, const std::vector<uint8_t>& image) {
    for (std::size_t i = 0; i < image.size(); ++i)
        machine.m_memory.PokeByte(static_cast<uint16_t>(0x0100 + i), image[i]);
    machine.m_memory.PokeByte(0x0005, 0xC9);  // BDOS: RET
    machine.m_memory.PokeByte(0x0006, 0x00);  // top of the program's stack: FE00h
    machine.m_memory.PokeByte(0x0007, 0xFE);
    machine.m_PC = 0x0100;
}

// 8080EXM counts all eight flag bits against CRCs taken on an 8080. On an 8085
// only S, Z, AC, P and CY are comparable (mask D5h), against these CRCs.
inline void PatchExerciserFor8085(std::vector<uint8_t>& image) {
    static constexpr uint32_t kCrcs[25] = {
        0x44331def, 0x98faf22b, 0x0cfd75b5, 0x17cfab99, 0x9ef4ef36, 0xb0afba7d, 0xd38a84e2,
        0xd6b4db23, 0x26f7fea2, 0x5b56262e, 0xfc681aae, 0x21f03c14, 0xbb3320ef, 0xcc157a6e,
        0xa1abca85, 0xf1682c84, 0x6d1eeb35, 0x2c5b71d8, 0xcfdfbbb3, 0x30cdccc6, 0xcc3f3d29,
        0xe2c0feb3, 0xf6187eeb, 0x7ea730b3, 0xb726a433};
    for (int k = 0; k < 25; ++k) {
        const std::size_t descriptor = 0x016E + 0x60 * k - 0x0100;
        if (descriptor + 0x41 > image.size()) return;
        image[descriptor] = 0xD5;
        for (int b = 0; b < 4; ++b)
            image[descriptor + 0x3D + b] = static_cast<uint8_t>(kCrcs[k] >> (24 - 8 * b));
    }
}

// What the BDOS console call `function` with DE = de prints: C = 2 the
// character in E, C = 9 the text at DE up to "$" (cut short after 100000
// characters: a runaway program); nothing for other calls.
inline std::string ConsoleText(const CMachine& machine, uint8_t function, uint16_t de) {
    std::string text;
    if (function == 2) {
        text += static_cast<char>(de & 0xFF);
    } else if (function == 9) {
        for (uint16_t a = de; machine.m_memory.ReadByte(a) != '$' && text.size() <= 100000; ++a)
            text += static_cast<char>(machine.m_memory.ReadByte(a));
    }
    return text;
}

struct RunResult {
    std::string output;
    uint64_t instructions = 0;
    bool finished = false;  // reached 0000h within the budget
};

inline RunResult Run(CMachine& machine, uint64_t maxInstructions) {
    RunResult result;
    while (result.instructions < maxInstructions) {
        if (machine.m_PC == 0x0000) {
            result.finished = true;
            break;
        }
        if (machine.m_PC == 0x0005) {
            result.output += ConsoleText(machine, static_cast<uint8_t>(machine.m_BC), machine.m_DE);
        }
        machine.Step();
        ++result.instructions;
    }
    return result;
}

}  // namespace cpm

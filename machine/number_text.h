// The one syntax for typed numbers, and the fixed-width formatters every view
// uses. Free functions, no state, no locale.
#pragma once

#include <cstdint>
#include <string>

// "0".."9", "A".."F", "H": a digit set of size n is the first n of them.
extern const char* const DIGIT_CHARS[17];

// White space trimmed, case ignored; a trailing H is hexadecimal, a trailing B
// binary, otherwise decimal. *ok receives 1 or 0; the result is 0 when 0.
int32_t ParseNumber(std::string text, int* ok);
// The text without the white space (blank, tab, line feed, vertical tab, form
// feed, carriage return) at either end: ParseNumber and the line assembler
// take typed text alike.
std::string TrimWhiteSpace(const std::string& text);
// 1 if every character is one of the first n DIGIT_CHARS (n above 17 counts as 17).
int IsDigits(const std::string& text, int n);
int32_t ParseHex(const std::string& digits);
int32_t ParseBinary(const std::string& digits);

// The two upper-case hexadecimal digits of value, written at out; returns the
// position after them. For lines built in place.
inline char* PutHex2(char* out, uint8_t value) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    *out++ = kHexDigits[value >> 4];
    *out++ = kHexDigits[value & 0x0F];
    return out;
}

std::string FormatHex2(uint8_t value);
std::string FormatHex4(uint32_t value);  // bits above 15 ignored
std::string FormatHex4Bytes(uint8_t high, uint8_t low);
std::string FormatBin8(uint8_t value);
std::string FormatBit(uint8_t value, uint8_t mask);
std::string FormatDec3(uint8_t value);
std::string FormatDec5(uint16_t value);
std::string FormatDec10(uint32_t value);

/*
 * Parses typed numbers and renders the fixed-width hexadecimal, binary and decimal texts.
 * ParseNumber upper-cases and trims its text and admits it only if all of it is among the 17 digit
 * characters. It then reads hex or binary by a trailing H or B, and decimal otherwise; each
 * refusal goes through Reject, which stores 0 in *ok. The formatters work from tables or
 * PadDecimal and keep no state.
 */
#include "machine/number_text.h"

#include <cstddef>

// The H at index 16 lets IsDigits(text, 17) admit a suffixed number before its suffix is checked.
const char* const DIGIT_CHARS[17] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                     "9", "A", "B", "C", "D", "E", "F", "H"};

namespace {

// Binary text of each nibble by value, so FormatBin8 joins two: 0xA5 gives "1010" + "0101".
const char* const kNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                  "0110", "0111", "1000", "1001", "1010", "1011",
                                  "1100", "1101", "1110", "1111"};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Position of c among the first 16 digit characters, or -1.
int HexValue(char c) {
    // Upper case only; ParseNumber folds lower case before calling the parsers.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits after the leading zeros: what decides whether a number fits.
std::size_t SignificantDigits(const std::string& digits) {
    // "00FF" gives 2; empty or all-zero text gives 0.
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.size() - first;
}

int32_t Reject(int* ok) {
    *ok = 0;
    return 0;
}

// Zero-filled to width; value's digits never exceed it.
std::string PadDecimal(uint32_t value, std::size_t width) {
    std::string text(width, '0');
    std::size_t pos = width;
    // Digits fill from the right: 42 at width 5 gives "00042".
    do {
        text[--pos] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && pos > 0);
    return text;
}

}  // namespace

std::string TrimWhiteSpace(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

int IsDigits(const std::string& text, int n) {
    // Keeps the DIGIT_CHARS lookup within its 17 entries; an empty text passes.
    if (n > 17) n = 17;
    for (char c : text) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i) found = (c == DIGIT_CHARS[i][0]);
        if (!found) return 0;
    }
    return 1;
}

int32_t ParseHex(const std::string& digits) {
    // Unsigned so that a long text wraps instead of overflowing: only the
    // last 8 digits count.
    uint32_t sum = 0;
    for (char c : digits) {
        int v = HexValue(c);
        // A non-hex character counts as 0 here; ParseNumber has checked the digits first.
        sum = sum * 16u + static_cast<uint32_t>(v < 0 ? 0 : v);
    }
    return static_cast<int32_t>(sum);
}

int32_t ParseBinary(const std::string& digits) {
    uint32_t sum = 0;
    for (char c : digits) sum = sum * 2u + (c == '1' ? 1u : 0u);
    return static_cast<int32_t>(sum);
}

int32_t ParseNumber(std::string text, int* ok) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    text = TrimWhiteSpace(text);

    if (text.empty() || !IsDigits(text, 17)) return Reject(ok);

    const char suffix = text.back();
    // The suffix wins: "1B" is binary 1, so a hex number ending in B needs its H, as "1BH".
    if (suffix == 'H' || suffix == 'B') {
        if (text.size() == 1) return Reject(ok);
        std::string digits = text.substr(0, text.size() - 1);
        const bool hex = suffix == 'H';
        if (!IsDigits(digits, hex ? 16 : 2)) return Reject(ok);
        // A number wider than 32 bits is refused rather than cut to its
        // last digits, which would silently give another number.
        if (SignificantDigits(digits) > (hex ? 8u : 32u)) return Reject(ok);
        *ok = 1;
        // "FFFFFFFFH" comes back as -1 after the cast to int32_t.
        return hex ? ParseHex(digits) : ParseBinary(digits);
    }

    // Only 0-9 pass, so letters in unsuffixed text are refused.
    if (!IsDigits(text, 10)) return Reject(ok);
    constexpr uint32_t kMax = 2147483647u;
    uint32_t value = 0;
    for (char c : text) {
        const uint32_t digit = static_cast<uint32_t>(c - '0');
        // Decimal saturates rather than refusing: for "2147483648", 214748364 exceeds (2147483647
        // - 8) / 10 = 214748363, so the result is 2147483647.
        if (value > (kMax - digit) / 10u) {  // the next step would pass the limit
            value = kMax;
            break;
        }
        value = value * 10u + digit;
    }
    *ok = 1;
    return static_cast<int32_t>(value);
}

std::string FormatHex2(uint8_t value) {
    std::string text(2, '0');
    PutHex2(text.data(), value);
    return text;
}

std::string FormatHex4(uint32_t value) {
    return FormatHex2(static_cast<uint8_t>(value >> 8)) + FormatHex2(static_cast<uint8_t>(value));
}

std::string FormatHex4Bytes(uint8_t high, uint8_t low) {
    return FormatHex2(high) + FormatHex2(low);
}

std::string FormatBin8(uint8_t value) {
    return std::string(kNibbles[value >> 4]) + kNibbles[value & 0x0F];
}

std::string FormatBit(uint8_t value, uint8_t mask) {
    return (value & mask) ? "1" : "0";
}

std::string FormatDec3(uint8_t value) { return PadDecimal(value, 3); }

std::string FormatDec5(uint16_t value) { return PadDecimal(value, 5); }

std::string FormatDec10(uint32_t value) { return PadDecimal(value, 10); }

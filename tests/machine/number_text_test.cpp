/*
 * Tests the number text helpers: ParseNumber reads trimmed decimal, H-suffixed hexadecimal or
 * B-suffixed binary into an int32_t and reports success through an out flag, and TrimWhiteSpace,
 * IsDigits over the DIGIT_CHARS list, ParseHex and ParseBinary are tested alongside it. The
 * table-driven cases all go through ExpectParses. The Format functions give fixed-width,
 * zero-padded, upper-case text, and the last test feeds every byte through three of them back into
 * ParseNumber, tying both directions together.
 */
#include "machine/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A row holds the input, the flag ParseNumber should report and the value it should return; every
// refused row here expects value 0.
struct ParseCase {
    std::string text;
    int ok;
    int32_t value;
};

// The array is taken by reference, so N is deduced as the row count and the loop sees every row.
template <std::size_t N>
void ExpectParses(const ParseCase (&cases)[N]) {
    for (const ParseCase& c : cases) {
        int ok = -7;  // neither answer, so an untouched flag shows
        const int32_t value = ParseNumber(c.text, &ok);
        // The text is quoted in the message so that surrounding blanks and the empty string stay
        // visible.
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(ParseNumberTest, TypedTexts) {
    // Decimal needs no suffix, while hexadecimal needs H and binary B, in either case. "1B" is
    // binary 1, "1BH" is hex 1B = 27 and "BH" is hex B = 11. Decimal above INT32_MAX saturates at
    // 2147483647, but 32-bit hex and binary fill the sign bit, so FFFFFFFFH gives -1.
    const ParseCase cases[] = {
        {"255", 1, 255},
        {" \t0ffh \r\n", 1, 255},
        {"FF", 0, 0},  // hexadecimal digits need the H
        {"FFH", 1, 255},
        {"0ABH", 1, 171},
        {"1B", 1, 1},
        {"1BH", 1, 27},
        {"12B", 0, 0},  // not binary, and not tried as anything else
        {"1010b", 1, 10},
        {"H", 0, 0},
        {"B", 0, 0},
        {"h", 0, 0},
        {"BH", 1, 11},
        {"", 0, 0},
        {" \t\n\v\f\r", 0, 0},
        {"1 2", 0, 0},
        {"-5", 0, 0},
        {"+5", 0, 0},
        {"0x10", 0, 0},
        {"5.0", 0, 0},
        {"1H1", 0, 0},
        {"12G", 0, 0},
        {"0099", 1, 99},
        {"2147483647", 1, 2147483647},
        {"2147483648", 1, 2147483647},
        {"4294967296", 1, 2147483647},
        {"99999999999999999999999999", 1, 2147483647},
        {"00000000001", 1, 1},
        {"FFFFFFFFH", 1, -1},
        {"80000000H", 1, INT32_MIN},
        {"11111111111111111111111111111111B", 1, -1},
    };
    ExpectParses(cases);
}

// Too many digits used to wrap to the last 8 (hex) or 32 (binary) digits and
// give another number; they are refused, while leading zeros stay harmless.
TEST(ParseNumberTest, WidthBeyondThirtyTwoBitsIsRefusedButLeadingZerosAreNot) {
    // Past any leading zeros, hex allows eight significant digits and binary 32: "100000000H" has
    // nine and is refused, while "000000001H" has one and parses to 1.
    const ParseCase cases[] = {
        {"100000000H", 0, 0},
        {"123456789H", 0, 0},
        {"1" + std::string(32, '0') + "B", 0, 0},
        {"000000001H", 1, 1},
        {"0FFFFFFFFH", 1, -1},
        {"0000000000000012345678H", 1, 0x12345678},
        {std::string(40, '0') + "1B", 1, 1},
        {"0" + std::string(32, '1') + "B", 1, -1},
        {"1" + std::string(31, '0') + "B", 1, INT32_MIN},
        {"000000000H", 1, 0},
    };
    ExpectParses(cases);
}

TEST(ParseNumberTest, LeavesTheCallersTextAlone) {
    // The text has blanks and lower-case digits, so any trimming or case change would show if it
    // reached the caller's string.
    const std::string text = " 0abh ";
    std::string copy = text;
    int ok = 0;
    EXPECT_EQ(ParseNumber(copy, &ok), 0xAB);
    // The string was passed as a modifiable reference, yet it comes back equal to the original.
    EXPECT_EQ(copy, text);
}

TEST(TrimWhiteSpaceTest, BothEndsOnly) {
    EXPECT_EQ(TrimWhiteSpace(" \t\n\v\f\rmov a, b\r\f\v\n\t "), "mov a, b");
    EXPECT_EQ(TrimWhiteSpace(" \t\n\v\f\r"), "");
    EXPECT_EQ(TrimWhiteSpace(""), "");
    EXPECT_EQ(TrimWhiteSpace("\x01x\xA0"), "\x01x\xA0");  // nothing but those six counts
}

TEST(IsDigitsTest, DigitSets) {
    // The empty string passes in any base, since there is no character to fail.
    EXPECT_EQ(IsDigits("", 0), 1);
    // A base of 0, or a negative one, admits no digit character, so any nonempty text fails.
    EXPECT_EQ(IsDigits("0", 0), 0);
    EXPECT_EQ(IsDigits("0", -3), 0);
    EXPECT_EQ(IsDigits("0110", 2), 1);
    EXPECT_EQ(IsDigits("012", 2), 0);
    EXPECT_EQ(IsDigits("0123456789", 10), 1);
    EXPECT_EQ(IsDigits("12A", 10), 0);
    EXPECT_EQ(IsDigits("09AF", 16), 1);
    EXPECT_EQ(IsDigits("0H", 16), 0);
    // Base 17 reaches H, the seventeenth entry of DIGIT_CHARS, so "0H" passes there but not in
    // base 16.
    EXPECT_EQ(IsDigits("0H", 17), 1);
    EXPECT_EQ(IsDigits("ab", 16), 0);  // exact comparison: lower case never matches
    // Above 17 there are no more digit characters to compare with.
    EXPECT_EQ(IsDigits("0H", 1000), 1);
    EXPECT_EQ(IsDigits("G", 1000), 0);
    // A NUL character matches no digit, even when every digit is allowed.
    EXPECT_EQ(IsDigits(std::string(1, '\0'), 1000), 0);
}

TEST(DigitCharsTest, SeventeenInOrder) {
    std::string all;
    // Each entry is a one-character C string, and joined in order they spell the sixteen hex
    // digits followed by H.
    for (const char* d : DIGIT_CHARS) {
        EXPECT_EQ(std::string(d).size(), 1u);
        all += d;
    }
    EXPECT_EQ(all, "0123456789ABCDEFH");
}

TEST(ParseHexBinaryTest, WeightsAndWrap) {
    // An empty digit string gives 0.
    EXPECT_EQ(ParseHex(""), 0);
    EXPECT_EQ(ParseHex("7FFFFFFF"), INT32_MAX);
    EXPECT_EQ(ParseHex("FFFFFFFF"), -1);
    EXPECT_EQ(ParseHex("123456789"), 0x23456789);  // only the last 8 digits count
    EXPECT_EQ(ParseBinary(""), 0);
    EXPECT_EQ(ParseBinary("1011"), 11);
    // Of 33 binary digits, the leading 1 is shifted out past bit 31, leaving 0.
    EXPECT_EQ(ParseBinary("1" + std::string(32, '0')), 0);
}

TEST(FormatTest, FixedWidths) {
    EXPECT_EQ(FormatHex2(10), "0A");
    EXPECT_EQ(FormatHex2(255), "FF");
    EXPECT_EQ(FormatHex2(0), "00");
    // Only the low 16 bits are printed: 12345h shows as 2345.
    EXPECT_EQ(FormatHex4(0x12345), "2345");
    EXPECT_EQ(FormatHex4(0xC000), "C000");
    EXPECT_EQ(FormatHex4(0xFFFFFFFFu), "FFFF");
    // The first argument is printed as the high byte.
    EXPECT_EQ(FormatHex4Bytes(0xC0, 0x0F), "C00F");
    EXPECT_EQ(FormatBin8(0xA5), "10100101");
    EXPECT_EQ(FormatBin8(0x00), "00000000");
    EXPECT_EQ(FormatBin8(0xFF), "11111111");
    EXPECT_EQ(FormatBit(0x80, 0x80), "1");
    EXPECT_EQ(FormatBit(0x80, 0x40), "0");
    // The answer is 1 when the value and the mask share a bit: 7Fh AND FFh is nonzero.
    EXPECT_EQ(FormatBit(0x7F, 0xFF), "1");
    EXPECT_EQ(FormatDec3(7), "007");
    EXPECT_EQ(FormatDec3(0), "000");
    EXPECT_EQ(FormatDec3(255), "255");
    EXPECT_EQ(FormatDec5(65535), "65535");
    EXPECT_EQ(FormatDec5(0), "00000");
    EXPECT_EQ(FormatDec5(100), "00100");
    // Ten digits cover the whole unsigned 32-bit range, and 2147483648 shows the value is not read
    // as signed.
    EXPECT_EQ(FormatDec10(4294967295u), "4294967295");
    EXPECT_EQ(FormatDec10(0), "0000000000");
    EXPECT_EQ(FormatDec10(2147483648u), "2147483648");
}

// Every byte through the hexadecimal and binary formatters and back.
TEST(FormatTest, EveryByteRoundTripsThroughParseNumber) {
    for (int v = 0; v < 256; ++v) {
        const uint8_t b = static_cast<uint8_t>(v);
        int ok = 0;
        // The suffixes make the formatted texts parse as hex and binary, and FormatDec3's leading
        // zeros, as in "007", still parse as decimal.
        EXPECT_EQ(ParseNumber(FormatHex2(b) + "H", &ok), v);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(ParseNumber(FormatBin8(b) + "B", &ok), v);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(ParseNumber(FormatDec3(b), &ok), v);
        EXPECT_EQ(ok, 1);
    }
}

}  // namespace

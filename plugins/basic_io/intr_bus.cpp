/*
 * Hex helpers and the reading of the INTR bus text. ReadIntrBus tries the eight RST forms, then a
 * leading CALL, whose hex address HexTextToInt parses and WordToHexText writes back as four
 * digits.
 */
#include "basic_io/intr_bus.h"

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}

uint16_t HexTextToInt(const QString& text) {
    uint32_t value = 0;
    uint32_t weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // indexOf gives -1 for a character outside the table, such as a blank, and 0 for '0';
        // neither adds to the value.
        const int digit = QByteArray(kHexDigits).indexOf(text.at(i).toLatin1());
        if (digit > 0) value += static_cast<uint32_t>(digit) * weight;
        weight *= 16;  // wraps harmlessly: only the low 16 bits are kept
    }
    return static_cast<uint16_t>(value & 0xFFFF);
}

QString ByteToHexText(int value) {
    QString text;
    text += QLatin1Char(kHexDigits[(value >> 4) & 15]);
    text += QLatin1Char(kHexDigits[value & 15]);
    return text;
}

QString WordToHexText(int value) { return ByteToHexText((value >> 8) & 0xFF) + ByteToHexText(value & 0xFF); }

IntrBusChoice ReadIntrBus(const QString& t) {
    IntrBusChoice choice;
    choice.text = t;
    for (int n = 0; n < 8; ++n) {
        if (t == QString("RST %1").arg(n) || t == QString("RST%1").arg(n)) {
            choice.setsOpcode = true;
            // RST n's opcode: "RST 5" gives 0xC7 + 40 = 0xEF.
            choice.opcode = 0xC7 + 8 * n;
        }
    }
    if (t.left(4) == "CALL") {
        // The fifth character (the blank, or whatever stands there) is skipped.
        const uint16_t address = HexTextToInt(t.mid(5));
        choice.setsOpcode = true;
        choice.opcode = 0xCD;
        choice.setsAddress = true;
        choice.address = address;
        // The text shown afterwards is normalised: "CALL 12" reads as 0x0012 and becomes "CALL
        // 0012".
        choice.text = "CALL " + WordToHexText(address);
    }
    return choice;
}

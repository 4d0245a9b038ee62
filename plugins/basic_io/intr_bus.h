// The INTR button's reading of the "INTR Bus" text: "RST n" or "RSTn" puts
// RST n on the data bus, "CALL xxxx" a CALL to the hexadecimal address.
#pragma once

#include <QString>

#include <cstdint>

// Hexadecimal digits "0"-"9", "A"-"F", last character weighing 1; other
// characters count as 0. Only the low 16 bits are kept.
uint16_t HexTextToInt(const QString& text);
QString ByteToHexText(int value);   // two upper-case digits
QString WordToHexText(int value);   // four upper-case digits, high first

struct IntrBusChoice {
    bool setsOpcode = false;    // IntrOpcode changes
    int opcode = 0;
    bool setsAddress = false;   // IntrAddress changes, and the text is rewritten
    int address = 0;
    QString text;               // the bus text to show afterwards
};

// What the INTR button does with the bus text t. Text of neither form changes
// nothing (the interrupt is raised all the same).
IntrBusChoice ReadIntrBus(const QString& t);

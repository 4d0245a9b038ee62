/*
 * CDigitsValidator judges each text by ValueOf, which caps it at 18 characters and hands it to
 * DecimalValue; fixup swaps an unacceptable text, the empty one included, for what the restore
 * callback returns.
 */
#include "basic_io/field_validators.h"

#include "common/decimal_text.h"

CDigitsValidator::CDigitsValidator(qint64 max, std::function<QString()> restore, QObject* parent)
    : QValidator(parent), m_max(max), m_restore(std::move(restore)) {}

qint64 CDigitsValidator::ValueOf(const QString& text) const {
    // Never more than 18 characters, even of leading zeros.
    return text.size() > 18 ? -1 : DecimalValue(text, m_max);
}

QValidator::State CDigitsValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Intermediate;
    return ValueOf(input) >= 0 ? Acceptable : Invalid;
}

void CDigitsValidator::fixup(QString& input) const {
    if (ValueOf(input) < 0 && m_restore) input = m_restore();
}

QValidator::State CUpperCaseValidator::validate(QString& input, int&) const {
    // Upper-casing in place lets typed lower-case text match the upper-case forms that ReadIntrBus
    // compares against.
    input = input.toUpper();
    return Acceptable;
}

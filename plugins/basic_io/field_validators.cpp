#include "basic_io/field_validators.h"

CDigitsValidator::CDigitsValidator(qint64 max, std::function<QString()> restore, QObject* parent)
    : QValidator(parent), m_max(max), m_restore(std::move(restore)) {}

qint64 CDigitsValidator::ValueOf(const QString& text) const {
    if (text.isEmpty() || text.size() > 18) return -1;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= m_max ? value : -1;
}

QValidator::State CDigitsValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Intermediate;
    return ValueOf(input) >= 0 ? Acceptable : Invalid;
}

void CDigitsValidator::fixup(QString& input) const {
    if (ValueOf(input) < 0 && m_restore) input = m_restore();
}

QValidator::State CUpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

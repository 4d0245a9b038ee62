// What the panel's fields accept while the user types.
#pragma once

#include <QValidator>

#include <functional>

// Decimal digits only, at most `max`. An empty field is allowed while typing;
// when it is left empty, `restore` gives back the last accepted text.
class CDigitsValidator : public QValidator {
    Q_OBJECT
public:
    CDigitsValidator(qint64 max, std::function<QString()> restore, QObject* parent);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The value of an acceptable text, or -1.
    qint64 ValueOf(const QString& text) const;

private:
    qint64 m_max;
    std::function<QString()> m_restore;
};

// Any text, turned to upper case.
class CUpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

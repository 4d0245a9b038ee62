#include "views/value_entry.h"

#include <QString>

#include "platform/beep.h"
#include "shell/input_dlg.h"

bool AskValue(const QString& title, const QString& text, uint32_t limit, uint32_t* value) {
    // No parent, as for every typed value.
    CInputDlg dlg;
    dlg.m_title = title;
    dlg.m_text = text;
    dlg.DoModal();
    // Compared without sign: a negative number is never a byte, a word or an address.
    if (dlg.m_bOk == 1 && static_cast<uint32_t>(dlg.m_value) < limit) {
        *value = static_cast<uint32_t>(dlg.m_value);
        return true;
    }
    Beep();
    return false;
}

bool AskValue(char digit, uint32_t limit, uint32_t* value) {
    return AskValue(QString(), QString(QChar::fromLatin1(digit)), limit, value);
}

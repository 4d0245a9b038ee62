#include "views/value_entry.h"

#include <QString>

#include "platform/beep.h"
#include "shell/input_dlg.h"

bool AskValue(char digit, uint32_t limit, uint32_t* value) {
    // No parent: the prompt shows its default caption, as for every typed value.
    CInputDlg dlg;
    dlg.m_text = QString(QChar::fromLatin1(digit));
    dlg.DoModal();
    // Compared without sign: a negative number is never a byte or a word.
    if (dlg.m_bOk == 1 && static_cast<uint32_t>(dlg.m_value) < limit) {
        *value = static_cast<uint32_t>(dlg.m_value);
        return true;
    }
    Beep();
    return false;
}

/*
 * Builds the About box by hand in dialog units: an icon, a three-line title, an OK button and a
 * read-only scrolling text that is centred and not wrapped. The constructor lays out the widgets
 * with the text still empty. DoModal fills the text through OnInitDialog, gives OK the focus and
 * runs the box modally. ShowAboutBox makes a fresh box on the stack for each call.
 */
#include "shell/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTextOption>

#include "platform/dialog_units.h"
#include "shell/orvel_icon.h"

namespace {
// Shown as plain text, so each newline starts a new line and nothing is read as markup.
const char* const kTitle =
    "Orvel v1.00\n"
    "An emulator and debugger for the Intel 8085\n"
    "with device plug-ins";

const char* const kAboutText =
    "Orvel runs 8085 programs loaded as raw memory images.\n"
    "\n"
    "Run them at a chosen speed, trace them one instruction\n"
    "at a time, or run to the cursor. Set breakpoints, and\n"
    "watch the disassembly, the registers and flags, the\n"
    "interrupt lines, memory and the stack while you go.\n"
    "\n"
    "Memory bytes, stack words and single instructions\n"
    "are edited in place: type a value or an assembler line\n"
    "where the cursor stands.\n"
    "\n"
    "Memory from 0000h to 1FFFh is ROM to the program and\n"
    "RAM above. File Save writes the first 8 KiB.\n"
    "\n"
    "Devices are plug-ins from the Devices folder beside the\n"
    "program: they answer IN and OUT on the ports they claim\n"
    "and raise TRAP, RST 7.5, RST 6.5, RST 5.5 and INTR.\n"
    "Double-click a device to load or unload it, right-click\n"
    "it to configure it.\n"
    "\n"
    "Options > Save Layout keeps the sizes of the panes and\n"
    "of the machine window for the windows you open next.";
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setProperty("controlId", IDD_ABOUTBOX);
    setWindowTitle(QStringLiteral("About Orvel"));
    setWindowIcon(OrvelIcon());
    setFont(DialogFont());
    // Fixed size: the layout below is placed in the same dialog units and is never moved.
    setFixedSize(DialogUnitsToPixelsX(255), DialogUnitsToPixelsY(195));

    m_icon = new QLabel(this);
    const QRect iconPlace = DialogRect(5, 10, 20, 20);
    m_icon->setGeometry(iconPlace);
    // The pixmap side is the smaller of the place's width and height, so the icon stays square
    // inside the 20 x 20 unit box.
    m_icon->setPixmap(OrvelIcon().pixmap(qMin(iconPlace.width(), iconPlace.height())));
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_title = new QLabel(QString::fromUtf8(kTitle), this);
    m_title->setGeometry(DialogRect(35, 7, 213, 36));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setTextFormat(Qt::PlainText);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setGeometry(DialogRect(102, 174, 50, 14));
    // As the default button, OK is pressed by Enter.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("IDC_ABOUT_TEXT"));
    m_textEdit->setProperty("controlId", IDC_ABOUT_TEXT);
    m_textEdit->setGeometry(DialogRect(7, 45, 241, 128));
    m_textEdit->setReadOnly(true);
    m_textEdit->setAcceptRichText(false);
    // Lines break only at kAboutText's newlines; longer ones scroll sideways.
    m_textEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textEdit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_textEdit->setLineWidth(1);
    // Not in the tab order: the keys stay with OK.
    m_textEdit->setFocusPolicy(Qt::ClickFocus);
    // Centring is set in the document's default text option, so the paragraphs that setPlainText
    // adds later are centred too.
    QTextOption centred = m_textEdit->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    m_textEdit->document()->setDefaultTextOption(centred);
}

int CAboutDlg::DoModal() {
    // The text is filled before exec, so the box opens with it in place.
    OnInitDialog();
    return exec();
}

void CAboutDlg::OnInitDialog() {
    // The text is kept in m_text as well as in the editor.
    m_text = QString::fromUtf8(kAboutText);
    m_textEdit->setPlainText(m_text);
    m_ok->setFocus(Qt::OtherFocusReason);
}

void ShowAboutBox(QWidget* parent) {
    CAboutDlg box(parent);
    // The box ends the same way however it is closed, and the result is not used.
    box.DoModal();
}

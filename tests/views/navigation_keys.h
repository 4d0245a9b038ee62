// The twelve navigation keys for the position tests, pressed on a MemoryCursor
// or a StackCursor (both name their moves alike).
#pragma once

#include <cctype>
#include <string>

enum Key { Up, Down, Left, Right, PgUp, PgDn, CtrlUp, CtrlDown, CtrlPgUp, CtrlPgDn, CtrlHome, CtrlEnd };

template <class Position>
void Press(Position& p, Key key) {
    switch (key) {
    case Up: p.CursorUp(); break;
    case Down: p.CursorDown(); break;
    case Left: p.CursorLeft(); break;
    case Right: p.CursorRight(); break;
    case PgUp: p.PageUp(); break;
    case PgDn: p.PageDown(); break;
    case CtrlUp: p.ScrollUp(); break;
    case CtrlDown: p.ScrollDown(); break;
    case CtrlPgUp: p.BlockUp(); break;
    case CtrlPgDn: p.BlockDown(); break;
    case CtrlHome: p.GoTop(); break;
    case CtrlEnd: p.GoBottom(); break;
    }
}

// A readable test name from a case's description.
template <class Info>
std::string CaseName(const Info& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

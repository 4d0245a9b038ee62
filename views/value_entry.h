// The views' typed numbers: the value-entry prompt with its acceptance rule,
// and the memory and stack views' editing keys, the sixteen hexadecimal digit
// commands that open it with that digit typed.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

#include "shell/command_ids.h"

// Each digit command with the character the prompt starts with (letters in
// lower case, so the number stays decimal unless the user ends it in H or B).
inline constexpr std::array<std::pair<int, char>, 16> kDigitCommands = {{
    {ID_KEY_0 + 0, '0'}, {ID_KEY_0 + 1, '1'}, {ID_KEY_0 + 2, '2'}, {ID_KEY_0 + 3, '3'},
    {ID_KEY_0 + 4, '4'}, {ID_KEY_0 + 5, '5'}, {ID_KEY_0 + 6, '6'}, {ID_KEY_0 + 7, '7'},
    {ID_KEY_0 + 8, '8'}, {ID_KEY_0 + 9, '9'}, {ID_KEY_A, 'a'},     {ID_KEY_B, 'b'},
    {ID_KEY_C, 'c'},     {ID_KEY_D, 'd'},     {ID_KEY_E, 'e'},     {ID_KEY_F, 'f'},
}};

// Runs the value-entry dialog modally, captioned `title` (empty: its default
// caption) with `text` typed. true with *value set when OK gave a number below
// `limit`; otherwise (Cancel, a text that is no number, a number too large)
// the short beep and false.
bool AskValue(const QString& title, const QString& text, uint32_t limit, uint32_t* value);
// The digit keys' prompt: the default caption, `digit` typed.
bool AskValue(char digit, uint32_t limit, uint32_t* value);

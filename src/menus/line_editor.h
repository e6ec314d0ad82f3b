// Editing one line of text in place at the active window's cursor.
#pragma once

#include <cstdint>

constexpr uint8_t EDIT_FILL_CHAR = 0x16;  // ▬ marks the free places of the field
constexpr int EDIT_FIELD_MAX = 81;

// Edits `text` (room for `max` characters and the NUL). `allowed_chars`
// empty admits every printable character. Start mode 1 puts the cursor on
// the first character, anything else after the last. Ends on Enter, Escape
// (which keeps the old text) or one of the three exit keys; returns the key.
uint16_t edit_line(char* text, const char* allowed_chars, uint16_t max, int16_t start_mode,
                   uint16_t exit_key_1, uint16_t exit_key_2, uint16_t exit_key_3);

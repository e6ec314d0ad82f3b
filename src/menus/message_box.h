// Message boxes: a framed box sized to its lines, centred, with its own help
// pages, answered with any key, yes or no, or a line of text.
#pragma once

#include <cstdint>

#include "screen/help_context.h"

struct DialogDescriptor {
  const char* title;
  const char* allowed_chars;    // for the text-input kind; empty: any printable character
  const char* line_count_text;  // the number of lines, in decimal
  const char* const* lines;
};

// Answer kinds.
constexpr char ANSWER_ANY_KEY = 'A';
constexpr char ANSWER_YES_NO = 'Y';
constexpr char ANSWER_TEXT = 'S';

// Colour choices: 1 on the secondary background, anything else on the alternate one.
constexpr uint16_t BOX_ERROR_COLORS = 1;
constexpr uint16_t BOX_DIALOG_COLORS = 2;
// A top row outside 0-22 centres the box vertically.
constexpr int16_t BOX_CENTERED = 25;

// 'A': the key pressed; 'Y': 'Y', 'N' or 27; 'S': 0 when accepted, 27 after Escape.
uint16_t message_box(char answer_kind, int16_t top_row, const DialogDescriptor& descriptor,
                     const HelpContext& help, uint16_t color_choice, char* text,
                     int16_t field_length);

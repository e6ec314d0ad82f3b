// Most of the program's windows look alike: text in the main text colour and
// the frame in the border colour, both on the alternate background of the
// settings in force, drawn at once under a double frame.
#pragma once

#include <cstdint>

#include "screen/window.h"

uint16_t standard_text_attr();
uint16_t standard_frame_attr();
// Defines, titles and opens such a window.
void open_standard_window(Window& window, int8_t top, int8_t left, int8_t bottom, int8_t right,
                          uint8_t title_position, const char* title);
// Writes `prompt` into the active window, shows the cursor after it and
// waits for a key (F1 giving help meanwhile); returns the key.
uint16_t prompt_for_key(const char* prompt);

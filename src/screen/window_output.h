// Text output into windows: onto the screen at the active window's cursor,
// or into any window's content buffer. Both wrap at the right edge and
// scroll up past the last row; NUL writes nothing, backspace moves back
// without erasing, tab is eight blanks, newline starts the next row.
#pragma once

#include <cstdint>

#include "screen/window.h"

// The longest text a formatted operation writes, its NUL included; the
// operations cut a longer one short.
constexpr int FORMAT_BUFFER_SIZE = 200;

// Scroll directions.
constexpr uint8_t SCROLL_UP = 0, SCROLL_DOWN = 1, SCROLL_LEFT = 2, SCROLL_RIGHT = 3;

// 0; −1 without an active window.
int16_t window_putc(uint8_t character);
int16_t window_putc_color(uint16_t attribute, uint8_t character);
int16_t window_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Like window_printf, but every byte of the formatted text up to its NUL
// shows as its glyph, backspace, tab and newline included: for text read
// from a diskette, which may hold any byte. Each byte takes one column, so
// the widths of the format hold on the screen.
int16_t window_printf_glyphs(const char* format, ...) __attribute__((format(printf, 1, 2)));
int16_t window_printf_color(uint16_t attribute, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void window_buffer_putc(Window& window, uint16_t attribute, uint8_t character);
void window_printf_attr(Window& window, uint16_t attribute, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// 0; −1 without an active window; −2 when memory runs out.
int16_t window_scroll(uint8_t direction);

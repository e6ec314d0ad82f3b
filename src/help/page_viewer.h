// The full-screen page viewer that the context help and the on-line manual
// share: one location per page, a status line on the bottom row, and Home,
// End, PgUp and PgDn to move between the pages.
#pragma once

#include <cstdint>

#include "help/context_help.h"
#include "screen/window.h"

// Writes one location's text into the window's content at its cursor.
using PageWriter = void (*)(int16_t location, Window& window);

// Defines (does not open) the viewer window over the whole screen.
void viewer_define(Window& window, const char* title);
// Puts the status line under the page prepared in the window's content,
// shows it (opening the window the first time) and waits for a key.
uint16_t viewer_wait(Window& window, int16_t location, int page, int page_count);
// Shows the pages of `pages` until the user leaves them.
void view_pages(Window& window, const HelpContext& pages, PageWriter write_page);
// Hides the cursor, closes and releases the window.
void viewer_close(Window& window);

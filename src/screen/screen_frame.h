// The frame every screen keeps: on entry it saves the cursor, the active
// window and the help context and puts its own help locations in force; on
// exit, after its windows are gone, it puts all three back.
#pragma once

#include <initializer_list>

#include "screen/help_context.h"
#include "screen/screen_state.h"

struct ScreenFrame {
  CursorState cursor;
  WindowState windows;
  HelpContext help;
};

void screen_frame_enter(ScreenFrame& frame, std::initializer_list<int16_t> help_locations);
void screen_frame_leave(const ScreenFrame& frame);

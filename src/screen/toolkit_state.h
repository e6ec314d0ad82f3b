// The toolkit's program-wide variables. They live in one record, so that a
// reset (app/program_state.h) puts every one of them back at once; the code
// uses each by its own name, a reference into the record.
#pragma once

#include <cstdint>

#include "screen/direct_video.h"
#include "screen/help_context.h"

struct Window;

struct ToolkitState {
  // First cell of the text video memory, chosen at start-up; the diskette
  // engine writes its progress marks straight into it.
  uint8_t* video_memory = nullptr;
  // The cursor record: what the program last asked of the hardware cursor.
  int16_t cursor_visible = 0;
  int16_t cursor_start_line = 0;
  int16_t cursor_end_line = 0;
  // The window that output goes to, and how many are defined.
  Window* active_window = nullptr;
  int16_t window_count = 0;
  // The retrace-synchronised writer every window draws through.
  VideoCursor toolkit_video{};
  HelpContext help_context{};
  bool operator==(const ToolkitState&) const = default;
};

extern ToolkitState toolkit_state;

inline uint8_t*& video_memory = toolkit_state.video_memory;
inline int16_t& cursor_visible = toolkit_state.cursor_visible;
inline int16_t& cursor_start_line = toolkit_state.cursor_start_line;
inline int16_t& cursor_end_line = toolkit_state.cursor_end_line;
inline Window*& active_window = toolkit_state.active_window;
inline int16_t& window_count = toolkit_state.window_count;
inline VideoCursor& toolkit_video = toolkit_state.toolkit_video;
inline HelpContext& help_context = toolkit_state.help_context;

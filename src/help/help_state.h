// The help layer's program-wide variables. They live in one record, so
// that a reset (app/program_state.h) puts every one of them back at once;
// the code uses each by its own name, a reference into the record.
#pragma once

#include <cstdint>

#include "help/help_files.h"
#include "screen/help_context.h"

struct HelpState {
  HelpIndex help_index{};        // from "VNTLHelp.INX"
  HelpIndex manual_index{};      // from "VNTLMan.INX"
  int16_t help_active = 0;       // 1 while the context help viewer runs
  HelpContext manual_request{};  // the manual chapter to show; filled by the main loop
  bool operator==(const HelpState&) const = default;
};

extern HelpState help_state;

inline HelpIndex& help_index = help_state.help_index;
inline HelpIndex& manual_index = help_state.manual_index;
inline int16_t& help_active = help_state.help_active;
inline HelpContext& manual_request = help_state.manual_request;

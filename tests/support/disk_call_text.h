// Int 13h calls as the diskette tests log them, one line each: "R c3 h1 s1
// n9 = 00" (a read; W a write, V a verify: cylinder, head, first sector,
// count, status), "F c3 h1 n9 = 00" (a format) and "reset".
#pragma once

#include <cstdio>
#include <string>

#include "pc/diskette_controller.h"

inline std::string disk_call_text(const pc::DiskCall& call) {
  char text[40];
  switch (call.function) {
    case pc::DISK_FUNCTION_RESET: return "reset";
    case pc::DISK_FUNCTION_FORMAT:
      std::snprintf(text, sizeof text, "F c%d h%d n%d = %02X", call.cylinder, call.head, call.count,
                    call.status);
      return text;
    default: {
      const char letter = call.function == pc::DISK_FUNCTION_READ    ? 'R'
                          : call.function == pc::DISK_FUNCTION_WRITE ? 'W'
                                                                     : 'V';
      std::snprintf(text, sizeof text, "%c c%d h%d s%d n%d = %02X", letter, call.cylinder,
                    call.head, call.sector, call.count, call.status);
      return text;
    }
  }
}

// BIOS key codes as int 16h delivers them and the program reads them: the
// character code for keys that have one, otherwise the scan code × 256.
#pragma once

#include <cstdint>

namespace key {
constexpr uint16_t CTRL_D = 0x0004, BACKSPACE = 0x0008, TAB = 0x0009, ENTER = 0x000D,
                   ESCAPE = 0x001B, SPACE = 0x0020;
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000,
                   F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400, F11 = 0x8500, F12 = 0x8600;
constexpr uint16_t HOME = 0x4700, UP = 0x4800, PGUP = 0x4900, LEFT = 0x4B00, RIGHT = 0x4D00,
                   END = 0x4F00, DOWN = 0x5000, PGDN = 0x5100, INS = 0x5200, DEL = 0x5300;
constexpr uint16_t SHIFT_TAB = 0x0F00, CTRL_LEFT = 0x7300, CTRL_RIGHT = 0x7400, CTRL_END = 0x7500,
                   CTRL_PGDN = 0x7600, CTRL_HOME = 0x7700, CTRL_PGUP = 0x8400, CTRL_UP = 0x8D00,
                   CTRL_DOWN = 0x9100;
}  // namespace key

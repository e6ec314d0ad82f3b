// Writing the loaded source onto one destination diskette: every track
// written and verified, formatted first when asked or when writing fails.
#pragma once

#include <cstdint>

// 0 when the copy was written (copies_made one higher), 1 when it failed
// (after the "Copy Error" box).
int16_t copy_disk(uint8_t drive, int16_t format_type);

// The format of the diskette in a drive, with the figures of its format.
#pragma once

#include <cstdint>

void show_drive_status(uint8_t drive);

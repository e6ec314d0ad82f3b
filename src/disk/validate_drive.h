// Making sure a drive holds a readable diskette before it is used.
#pragma once

#include <cstdint>

// Spins the drive up and reads its first sector; on failure asks whether to
// try again, as often as the answer is Y. 1 when readable, 0 when given up.
int16_t validate_drive(uint8_t drive);

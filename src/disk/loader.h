// Loading the source diskette: the whole diskette, every track, into the
// track image, so that copies never need it again.
#pragma once

#include <cstdint>

// 0 on success (source_loaded 1, source_format set), 1 on failure
// (source_loaded 0). Either way copies_made is 0 afterwards and the
// abbreviated directory has been reset.
int16_t load_source_disk(uint8_t drive);

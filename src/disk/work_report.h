// Telling the platform how a load or a copy ended, for its record of the
// work: a run log, a word on the status line, a batch run's output.
#pragma once

#include <cstdint>

// `format_type`: the row of disk_format_table the diskette was read or
// written in; after a load that found none, any other value.
void report_load_end(uint8_t drive, int16_t result, int16_t format_type);
void report_copy_end(uint8_t drive, int16_t copy_number, int16_t error, int16_t format_type);

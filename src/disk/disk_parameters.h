// The BIOS diskette parameter table (behind interrupt vector 1Eh): saved at
// start-up, tuned for speed while the program runs, put back at the end.
// Formats and writes of cylinder 0 run with the saved values, everything
// else tuned.
#pragma once

#include <cstdint>

constexpr uint8_t TUNED_STEP_RATE = 0xCF;  // step-rate code Ch, head-unload code Fh
constexpr uint8_t TUNED_HEAD_SETTLE = 0;   // no head-settle delay

// Looks the table up and keeps its bytes 0 and 9 (disk_parameter_table,
// saved_step_rate and saved_head_settle: disk/disk_state.h).
void save_disk_parameters();
// tuned 1: the tuned values; 0: the saved ones.
void tune_disk_parameters(int16_t tuned);

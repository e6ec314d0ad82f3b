#include "disk/disk_parameters.h"

#include "pc/pc.h"

namespace {
constexpr uint8_t DISK_PARAMETER_VECTOR = 0x1E;
constexpr int STEP_RATE_BYTE = 0;
constexpr int HEAD_SETTLE_BYTE = 9;
}  // namespace

uint8_t* disk_parameter_table = nullptr;
uint8_t saved_step_rate = 0;
uint8_t saved_head_settle = 0;

void save_disk_parameters() {
  disk_parameter_table = dos_get_vector(DISK_PARAMETER_VECTOR);
  saved_head_settle = disk_parameter_table[HEAD_SETTLE_BYTE];
  saved_step_rate = disk_parameter_table[STEP_RATE_BYTE];
}

void tune_disk_parameters(int16_t tuned) {
  disk_parameter_table[HEAD_SETTLE_BYTE] = tuned ? TUNED_HEAD_SETTLE : saved_head_settle;
  disk_parameter_table[STEP_RATE_BYTE] = tuned ? TUNED_STEP_RATE : saved_step_rate;
}

void reset_disk_parameters_state() {
  disk_parameter_table = nullptr;
  saved_step_rate = 0;
  saved_head_settle = 0;
}

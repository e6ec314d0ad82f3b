/*
 * Keeps the address of the BIOS diskette parameter table and two of its original bytes, then
 * patches those bytes in place, switching between the saved values and the tuned ones.
 * save_disk_parameters must run before tune_disk_parameters, since the table pointer starts out
 * null.
 */
#include "disk/disk_parameters.h"

#include "disk/disk_state.h"
#include "pc/hardware.h"
#include "pc/pc.h"

void save_disk_parameters() {
  disk_parameter_table = dos_get_vector(pc::DISK_PARAMETER_VECTOR);
  saved_head_settle = disk_parameter_table[pc::DISK_PARAMETER_HEAD_SETTLE];
  saved_step_rate = disk_parameter_table[pc::DISK_PARAMETER_STEP_RATE];
}

void tune_disk_parameters(int16_t tuned) {
  disk_parameter_table[pc::DISK_PARAMETER_HEAD_SETTLE] =
      tuned ? TUNED_HEAD_SETTLE : saved_head_settle;
  disk_parameter_table[pc::DISK_PARAMETER_STEP_RATE] = tuned ? TUNED_STEP_RATE : saved_step_rate;
}

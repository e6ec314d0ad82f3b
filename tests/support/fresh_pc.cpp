/*
 * Runs reset_program_state through reset_then so that every program-wide variable is reset before
 * pc::Machine's constructor runs.
 */
#include "support/fresh_pc.h"

#include "app/program_state.h"

namespace {
const pc::MachineOptions& reset_then(const pc::MachineOptions& options) {
  reset_program_state();
  return options;
}
}  // namespace

FreshPc::FreshPc(const pc::MachineOptions& options) : machine(reset_then(options), screen) {}

/*
 * Defines the one AppState record and resets every layer's record at once.
 */
#include "app/program_state.h"

#include "config/config_record.h"
#include "disk/disk_state.h"
#include "help/help_state.h"
#include "install/config_file.h"
#include "screen/toolkit_state.h"

AppState app_state;

// Assigns each record a value-initialised copy; the named variables are references into these
// records, so they all change with it.
void reset_program_state() {
  toolkit_state = {};
  config_state = {};
  help_state = {};
  disk_state = {};
  install_state = {};
  app_state = {};
}

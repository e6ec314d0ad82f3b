/*
 * Holds the configuration file name, which starts as VNTL.CNF and can be put back to it.
 */
#include "config/config_file.h"

#include <cstring>

namespace {
constexpr char DEFAULT_CONFIG_FILE_NAME[] = "VNTL.CNF";
}

char config_file_name[CONFIG_FILE_NAME_SIZE] = "VNTL.CNF";

void reset_config_file_state() {
  // Zeroing the whole buffer first leaves no bytes of a longer earlier name behind the new NUL.
  std::memset(config_file_name, 0, sizeof config_file_name);
  std::strcpy(config_file_name, DEFAULT_CONFIG_FILE_NAME);
}

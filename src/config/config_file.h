// The configuration file: its name, reading and writing.
#pragma once

constexpr int CONFIG_FILE_NAME_SIZE = 80;  // 79 characters and the NUL

// "VNTL.CNF" unless the command line names another file.
extern char config_file_name[CONFIG_FILE_NAME_SIZE];

void reset_config_file_state();

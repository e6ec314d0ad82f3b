// The configuration file: exactly the 74 bytes of a ConfigRecord. It is read
// silently when the program starts; "Retain" saves the pending settings and
// puts them in force, "Load&Use" reads a file and puts it in force.
#pragma once

#include <cstdint>

constexpr int CONFIG_FILE_NAME_SIZE = 80;  // 79 characters and the NUL
constexpr int CONFIG_NAME_MAX = 50;        // the longest name the prompts take

// The layer's program-wide variable, in a record that a reset
// (app/program_state.h) puts back whole; the code uses it by its name.
struct InstallState {
  // "VNTL.CNF" unless the command line names another file; the prompts edit it.
  char config_file_name[CONFIG_FILE_NAME_SIZE] = "VNTL.CNF";
  bool operator==(const InstallState&) const = default;
};
extern InstallState install_state;
inline char (&config_file_name)[CONFIG_FILE_NAME_SIZE] = install_state.config_file_name;

// 0 when a valid file was read and put in force, 1 otherwise. No output.
int16_t load_config_at_startup();
// Reads the file into pending_config: 1 on success, 0 on failure.
int16_t read_config_file();
void load_and_use_config();
void retain_config();
// a-z to A-Z in place; every other byte stays.
void upcase_text(char* text);

// The program's entry and exit: start-up checks, the track image, the
// diskette parameters, the interactive run, and putting things back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MEMORY_NEEDED_KB = 400;  // only used to word the memory message
constexpr int MIN_FREE_KB = 30;        // must remain after the track image: more than this

// Runs the program with its own command line (the arguments after the
// program name): the interactive run, or with `batch_copies` above 0 the
// batch run of app/batch_run.h. Returns 0 after the user quits or the batch
// run ends, 1 when start-up stopped it.
int program_entry(const std::vector<std::string>& arguments, int16_t batch_copies = 0);

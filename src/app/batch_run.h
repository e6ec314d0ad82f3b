// A run without the menus: the source loaded from drive A:, then copies
// made onto drive B: one after another, each as "B Copy B:" makes it (the
// same calls, retries, formatting and verify). What the person sees of it
// is the platform's: the program reports each load and copy to it.
#pragma once

#include <cstdint>

// The configuration file is read as at the start of an interactive run, so
// its forced formatting and sound apply. A failed load ends the run before
// any copy; a failed copy does not stop the next.
void run_batch(int16_t copies);

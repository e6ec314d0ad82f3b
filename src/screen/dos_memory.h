// Free memory as DOS reports it.
#pragma once

#include <cstdint>

// The largest block DOS could still allocate, in kilobytes.
uint32_t free_memory_kb();

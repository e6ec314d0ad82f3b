// Which clusters of the diskette in a drive are in use, from its first FAT.
#pragma once

#include <cstdint>

constexpr int MAP_ENTRIES_PER_LINE = 50;

// `map_buffer` holds FAT_BUFFER_SIZE bytes, lent by the main loop.
void show_cluster_map(uint8_t drive, uint8_t* map_buffer);

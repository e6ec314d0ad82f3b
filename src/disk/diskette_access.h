// The program's only contact with the diskette drives: int 13h and the
// controller's output register, wrapped in operations with fixed retry
// schemes. While reading, writing, verifying or formatting, a letter (R, W,
// V, F) shows the activity on the screen.
#pragma once

#include <cstdint>

constexpr int DISK_ATTEMPTS = 5;
constexpr int FAT_BUFFER_SIZE = 2049;  // four sectors and a spare byte
constexpr uint16_t SPIN_UP_TICKS = 6;
constexpr int PROGRESS_ROW = 12;
constexpr int PROGRESS_TRACK_COLUMN = 48;
constexpr int PROGRESS_LETTER_COLUMN = 50;

void reset_disk_system();
// 0, or the BIOS status of the last of five attempts (1-255).
int16_t read_sectors(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t first_sector,
                     uint8_t count, uint8_t* buffer);
// Writes and verifies, formatting first when format_before_write is set:
// 0; 1 when a format failed; else the last status as a signed byte.
int16_t write_sectors(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t first_sector,
                      uint8_t count, const uint8_t* buffer);
// 0, or 1 after five failures.
int16_t format_track(uint8_t cylinder, uint8_t head, uint8_t drive);
// Sectors 2-5 of cylinder 0, head 0 (the first FAT) into a buffer of 2048 bytes or more.
int16_t read_fat(uint8_t drive, uint8_t* buffer);
uint16_t fat12_entry(uint16_t n, const uint8_t* buffer);
// The format type 0-3, −1 when the FAT cannot be read, above 3 for other media.
int16_t detect_format(uint8_t drive);
void spin_up_drive(uint8_t drive);
// 0 when sector 1 of cylinder 0, head 0 reads, else the BIOS status.
int16_t probe_drive(uint8_t drive);

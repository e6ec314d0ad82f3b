// The services of the virtual PC as the program calls them: BIOS interrupts
// (video 10h, equipment 11h, diskette 13h, keyboard 16h, time 1Ah), I/O
// ports, memory addresses and DOS (int 21h). Register values go in and out
// as arguments and results; status bytes are the BIOS's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Memory ----
// Host address of segment:offset in the PC's first megabyte.
uint8_t* pc_address(uint16_t segment, uint16_t offset);

// ---- Video, int 10h and int 11h ----
struct BiosVideoMode {
  uint8_t mode;     // AL
  uint8_t columns;  // AH
  uint8_t page;     // BH
};
struct BiosCursor {
  uint8_t row, column;           // DH, DL
  uint8_t start_line, end_line;  // CH, CL
};
void bios_video_set_mode(uint8_t mode);                                          // 00h
void bios_video_set_cursor_shape(uint8_t start_line, uint8_t end_line);          // 01h
void bios_video_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);  // 02h
BiosCursor bios_video_get_cursor(uint8_t page);                                  // 03h
void bios_video_select_page(uint8_t page);                                       // 05h
// 06h (up) or 07h (down) by `function`; AL lines (0 blanks), BH attribute,
// CH/CL top-left, DH/DL bottom-right.
void bios_video_scroll(uint8_t function, uint8_t lines, uint8_t attribute, uint8_t top,
                       uint8_t left, uint8_t bottom, uint8_t right);
BiosVideoMode bios_video_get_mode();  // 0Fh
uint16_t bios_equipment_list();       // int 11h

// ---- Keyboard, int 16h ----
uint16_t bios_key_read();                // 00h: waits; AH scan code, AL character
bool bios_key_available(uint16_t* key);  // 01h: true (ZF clear) when a key waits; it stays

// ---- Time of day, int 1Ah ----
uint32_t bios_ticks();  // 00h: CX:DX ticks since midnight

// ---- Diskette, int 13h ----
uint8_t bios_disk_reset();  // 00h
uint8_t bios_disk_read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                       uint8_t* buffer);  // 02h
uint8_t bios_disk_write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                        uint8_t count, const uint8_t* buffer);  // 03h
uint8_t bios_disk_verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                         uint8_t count);  // 04h
uint8_t bios_disk_format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                         const uint8_t* address_fields);  // 05h

// ---- The program's reports (no PC service) ----
// The platform keeps a record of each load and copy (a run log, a word on
// the status line). A load from `drive` ended with `result`: 0, or 1 when
// it failed. Copy number `copy` onto `drive` ended with `error`: 0 when it
// was written and verified, else the code the "Copy Error" box shows. The
// diskette's format: `sides` (2, else one side), `tracks` and `sectors` of
// 512 bytes per track.
void platform_load_ended(uint8_t drive, int16_t result, uint8_t sides, uint8_t tracks,
                         uint8_t sectors);
void platform_copy_ended(uint8_t drive, int16_t copy, int16_t error, uint8_t sides, uint8_t tracks,
                         uint8_t sectors);

// ---- I/O ports ----
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// ---- DOS, int 21h ----
struct DosVersion {
  uint8_t major, minor;
};
DosVersion dos_version();  // 30h
void dos_ignore_break();   // int 23h made harmless
// 48h: true and the segment, or false and the largest free block in paragraphs.
bool dos_allocate(uint16_t paragraphs, uint16_t* segment_or_largest);
void dos_release(uint16_t segment);          // 49h
uint8_t* dos_get_vector(uint8_t interrupt);  // 35h
// 40h on handle 1: `text` up to its NUL to standard output, byte for byte.
// Meant for messages before the screen is set up.
void dos_write_string(const char* text);
// The program's free store, drawn from DOS memory: null when it is used up.
void* dos_malloc(size_t bytes);
void dos_free(void* block);
// Files by DOS name, as the C library's streams. A file opened for writing
// takes the place of the old one only when fclose succeeds; until then, and
// whenever a write or the close fails, the old file stays as it was.
std::FILE* dos_fopen(const char* name, const char* mode);
// Why the last dos_fopen for writing failed when the host refused the file
// for a reason of its own, such as a link that belongs to another user: a
// line for the screen. Empty when it did not fail so (a full disk, a
// missing folder).
const char* dos_write_refusal();
// As dos_fopen, and a file opened for reading that is not found is also
// looked for in the append directory, like DOS's APPEND: for the help and
// manual files, which are installed there.
std::FILE* dos_fopen_appended(const char* name, const char* mode);

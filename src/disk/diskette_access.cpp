/*
 * Wraps BIOS disk calls in retry loops. Reads retry five times, with resets after the third
 * failure. Writes are each verified, with the track formatted first once format_before_write is
 * set, and formats retry with a reset after each failure. detect_format and probe_drive take a
 * scratch buffer from DOS and free it on every path. Cylinder 0 is written with the saved
 * parameter bytes, and when it resists, cylinder 39 is formatted.
 */
#include "disk/diskette_access.h"

#include "disk/disk_parameters.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "pc/hardware.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/timer.h"
#include "screen/toolkit_state.h"

namespace {

// All four motors on, DMA and interrupts enabled, controller out of reset;
// the low bits select the drive.
constexpr uint8_t MOTORS_ON_SELECT_A = 0xFC;
constexpr uint8_t MOTORS_ON_SELECT_B = 0xFD;

constexpr int SCREEN_COLUMNS = 80;
constexpr int READ_ATTEMPTS_BEFORE_RESETS = 3;
constexpr int WRITE_ATTEMPTS_BEFORE_FORMAT = 3;
constexpr int FORMAT_ATTEMPTS_BEFORE_FAR_FORMAT = 3;
// A stubborn cylinder 0 is helped by formatting the far end of the diskette.
constexpr uint8_t FAR_CYLINDER = 39;

constexpr uint8_t SECTORS_FORMATTED = 9;
constexpr uint8_t SIZE_CODE_512 = 2;
constexpr int FIELD_BYTES = 4;

constexpr uint8_t FAT_FIRST_SECTOR = 2;
constexpr uint8_t FAT_SECTORS = 4;
constexpr uint8_t MEDIA_FCH = 0xFC;
constexpr int16_t FAT_UNREADABLE = -1;
// What probe_drive reports when it has nowhere to read into.
constexpr int16_t PROBE_NO_BUFFER = 1;

void show_activity(char letter) {
  // Writes only the character byte of the text cell at row 12, column 50; its attribute byte is
  // left alone.
  video_memory[(PROGRESS_ROW * SCREEN_COLUMNS + PROGRESS_LETTER_COLUMN) * 2] = uint8_t(letter);
}

}  // namespace

void reset_disk_system() { bios_disk_reset(); }

int16_t read_sectors(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t first_sector,
                     uint8_t count, uint8_t* buffer) {
  show_activity('R');
  uint8_t status = 0;
  for (int attempt = 1; attempt <= DISK_ATTEMPTS; ++attempt) {
    status = bios_disk_read(drive, head, cylinder, first_sector, count, buffer);
    if (status == 0) return 0;
    // Failures on attempts 3, 4 and 5 each reset the disk system before the next try.
    if (attempt >= READ_ATTEMPTS_BEFORE_RESETS) reset_disk_system();
  }
  return status;
}

int16_t format_track(uint8_t cylinder, uint8_t head, uint8_t drive) {
  tune_disk_parameters(cylinder == 0 ? 0 : 1);
  uint8_t fields[SECTORS_FORMATTED * FIELD_BYTES];
  // Every track gets nine 512-byte sectors numbered 1-9, whichever format is being copied.
  for (uint8_t s = 0; s < SECTORS_FORMATTED; ++s) {
    uint8_t* field = fields + s * FIELD_BYTES;
    field[0] = cylinder;
    field[1] = head;
    field[2] = uint8_t(s + 1);
    field[3] = SIZE_CODE_512;
  }
  show_activity('F');
  for (int attempt = 1; attempt <= DISK_ATTEMPTS; ++attempt) {
    if (bios_disk_format(drive, head, cylinder, SECTORS_FORMATTED, fields) == 0) return 0;
    reset_disk_system();
    if (cylinder == 0 && attempt == FORMAT_ATTEMPTS_BEFORE_FAR_FORMAT) {
      // The fields still say cylinder 0.
      bios_disk_format(drive, head, FAR_CYLINDER, SECTORS_FORMATTED, fields);
      reset_disk_system();
    }
  }
  return 1;
}

int16_t write_sectors(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t first_sector,
                      uint8_t count, const uint8_t* buffer) {
  tune_disk_parameters(cylinder == 0 ? 0 : 1);
  bool formatted = false;
  uint8_t status = 0;
  for (int attempt = 0; attempt < DISK_ATTEMPTS; ++attempt) {
    if (format_before_write && !formatted) {
      if (format_track(cylinder, head, drive) != 0) return 1;
      formatted = true;
    }
    show_activity('W');
    status = bios_disk_write(drive, head, cylinder, first_sector, count, buffer);
    if (status == 0) {
      show_activity('V');
      status = bios_disk_verify(drive, head, cylinder, first_sector, count);
      if (status == 0) return 0;
    } else if (cylinder == 0 && attempt == 0) {
      format_track(FAR_CYLINDER, 0, drive);
    }
    reset_disk_system();
    // From here on this track, and every later one of the copy, is formatted first.
    if (!format_before_write && attempt + 1 >= WRITE_ATTEMPTS_BEFORE_FORMAT)
      format_before_write = 1;
  }
  // A status of 80h or above comes back negative: 80h gives −128.
  return int8_t(status);
}

int16_t read_fat(uint8_t drive, uint8_t* buffer) {
  return int16_t(read_sectors(drive, 0, 0, FAT_FIRST_SECTOR, FAT_SECTORS, buffer) & 0xFF);
}

uint16_t fat12_entry(uint16_t n, const uint8_t* buffer) {
  // Entries are 12 bits, two packed into three bytes. Entry 5 starts at byte 7 and, being odd,
  // takes the high 12 bits of bytes 7-8. Entry 355 reads bytes 532-533, well inside the 2048 bytes
  // read_fat fills.
  const uint32_t offset = 3u * n / 2;
  const auto word = uint16_t(buffer[offset] | buffer[offset + 1] << 8);
  return n % 2 == 0 ? uint16_t(word & 0x0FFF) : uint16_t(word >> 4);
}

int16_t detect_format(uint8_t drive) {
  auto* buffer = static_cast<uint8_t*>(dos_malloc(FAT_BUFFER_SIZE));
  if (!buffer) return FAT_UNREADABLE;
  if (read_fat(drive, buffer) != 0) {
    dos_free(buffer);
    return FAT_UNREADABLE;
  }
  const auto media = uint8_t(fat12_entry(0, buffer) & 0xFF);
  // FBh and FAh fall onto the rows of 360K and 180K.
  const int16_t type = media >= MEDIA_FCH ? int16_t(0xFF - media) : int16_t(0xFD - media);
  dos_free(buffer);
  return type;
}

void spin_up_drive(uint8_t drive) {
  reset_disk_system();
  // Any drive other than 1 selects A.
  port_out(pc::DISKETTE_OUTPUT_PORT, drive == 1 ? MOTORS_ON_SELECT_B : MOTORS_ON_SELECT_A);
  delay_ticks(SPIN_UP_TICKS);
}

int16_t probe_drive(uint8_t drive) {
  auto* buffer = static_cast<uint8_t*>(dos_malloc(FAT_BUFFER_SIZE));
  if (!buffer) return PROBE_NO_BUFFER;
  // One read, then one more after spinning up; there is no longer retry loop here.
  uint8_t status = bios_disk_read(drive, 0, 0, 1, 1, buffer);
  if (status != 0) {
    spin_up_drive(drive);
    status = bios_disk_read(drive, 0, 0, 1, 1, buffer);
  }
  dos_free(buffer);
  return status;
}

/*
 * Walks the root directory of the source held in the track image, 32 bytes per entry from its
 * first sector to its last, and stops at the first entry whose first byte is 0. decode_dir_entry
 * prints each listed file or subdirectory when showing, keeps the first four names and the volume
 * label in abbreviated_directory, and returns whether the entry counted. scan_directory pauses
 * after every 18 listed entries, and Escape at a pause ends the listing.
 */
#include "disk/directory.h"

#include <cstdio>
#include <cstring>

#include "config/config_record.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "help/help_locations.h"
#include "menus/message_box.h"
#include "menus/standard_window.h"
#include "pc/keys.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

// Read-only and archive bits fall outside the mask, so such files still count as plain files.
constexpr uint8_t ATTRIBUTE_MASK = 0x1E;  // hidden, system, volume label, subdirectory
constexpr uint8_t VOLUME_LABEL = 0x08;
constexpr uint8_t SUBDIRECTORY = 0x10;
constexpr uint8_t DELETED = 0xE5;
constexpr uint8_t STANDS_FOR_E5 = 0x05;  // a name really starting with E5h

const char* const NO_DIRECTORY_LINES[] = {
    "You must first load a diskette before you can do a directory",
    "on it.  Use the load disk option to load a diskette."};
const DialogDescriptor NO_DIRECTORY_DIALOG = {"Can't Do a Directory!", "", "2", NO_DIRECTORY_LINES};
const HelpContext NO_DIRECTORY_HELP = {1, {HELP_CANT_DO_DIRECTORY}};

void print_header() {
  window_printf("\n  File#  Filename  Ext  FileSize");
  window_printf("%s", "\n  ═════  ════════  ═══  ════════\n"_cp437);
}

// Logical byte `offset` of the diskette in the track image; the root
// directory always lies within the first two tracks.
const uint8_t* image_byte(uint32_t offset, const DiskFormat& format) {
  // For 360K a track holds 9 × 512 = 4608 bytes and the directory runs from byte 2560 to 6144, so
  // offsets from 4608 on map into head 1 of cylinder 0. A one-sided format's second track is head
  // 0 of cylinder 1. Entries never straddle two tracks, since 32 divides 512.
  const uint32_t bytes_per_track = uint32_t(format.sectors_per_track) * format.bytes_per_sector;
  if (offset < bytes_per_track) return track_image.head0[0] + offset;
  if (format.sides == 2) return track_image.head1[0] + (offset - bytes_per_track);
  return track_image.head0[1] + (offset - bytes_per_track);
}

// NAME.EXT, or NAME without an extension, and the suffix ("<D>" for a subdirectory).
void set_file_name(int16_t index, const char* name, const char* extension, const char* suffix) {
  // The longest result is eight name characters, a dot, three extension characters and "<D>": 15
  // characters, within the 20-byte slot.
  std::snprintf(abbreviated_directory.file_names[index], ABBREV_SLOT_SIZE, "%s%s%s%s", name,
                extension[0] ? "." : "", extension, suffix);
}

// Shows "\n Press any key for next page. " and waits; false when the key was Escape.
bool next_page() {
  const uint16_t pressed = prompt_for_key("\n Press any key for next page. ");
  cursor_visible = 0;
  cursor_show(0);
  window_clear();
  if (pressed == key::ESCAPE) return false;
  print_header();
  return true;
}

}  // namespace

// Example: "  AB " gives start 2 and end 4, so the result is "AB". An empty or all-blank string
// ends up empty. memmove is used because source and destination overlap.
void trim_blanks(char* text) {
  size_t start = 0;
  while (text[start] == ' ') ++start;
  size_t end = std::strlen(text);
  while (end > start && text[end - 1] == ' ') --end;
  std::memmove(text, text + start, end - start);
  text[end - start] = '\0';
}

int16_t decode_dir_entry(const uint8_t* entry, int16_t index, int16_t show) {
  char name[9];
  char extension[4];
  std::memcpy(name, entry, 8);
  name[8] = '\0';
  std::memcpy(extension, entry + 8, 3);
  extension[3] = '\0';
  trim_blanks(name);
  trim_blanks(extension);
  const uint8_t attribute = entry[11] & ATTRIBUTE_MASK;
  const uint32_t size = uint32_t(entry[28]) | uint32_t(entry[29]) << 8 | uint32_t(entry[30]) << 16 |
                        uint32_t(entry[31]) << 24;
  // Blanks were trimmed first, so an all-blank name is skipped here as well.
  if (name[0] == '\0' || uint8_t(name[0]) == DELETED) return 0;
  if (uint8_t(name[0]) == STANDS_FOR_E5 && (attribute == 0 || attribute == SUBDIRECTORY))
    name[0] = char(DELETED);
  if (attribute == 0) {
    if (show) {
      // Up to eight digits line up under the rule. A ninth takes the blank
      // to its left; a tenth makes the line 33 columns wide, which still
      // fits the 34 inside the window, so the line never wraps.
      window_printf_glyphs("  %-5d  %-8s  %-3s %9lu", index + 1, name, extension,
                           static_cast<unsigned long>(size));
      window_putc('\n');
    }
    if (index < 4) set_file_name(index, name, extension, "");
    return 1;
  }
  if (attribute == SUBDIRECTORY) {
    if (show) {
      window_printf_glyphs("  %-5d  %-8s  %-3s  <DIR>", index + 1, name, extension);
      window_putc('\n');
    }
    if (index < 4) set_file_name(index, name, extension, "<D>");
    return 1;
  }
  // A label keeps its name and extension joined without a dot, each with its trailing blanks
  // trimmed, so "DISK    ONE" becomes "DISKONE". Any other combination of the masked bits, hidden
  // or system entries among them, returns 0 and is neither listed nor stored.
  if (attribute == VOLUME_LABEL)
    std::snprintf(abbreviated_directory.volume_label, ABBREV_SLOT_SIZE, "%s%s", name, extension);
  return 0;
}

void scan_directory(int16_t show) {
  ScreenFrame frame;
  screen_frame_enter(frame, {});
  Window window;
  if (show) {
    open_standard_window(window, 0, 22, 24, 57, TITLE_TOP_CENTER, "► In-Memory Directory ◄"_cp437);
    cursor_underline();
  }
  // source_format must be 0-3 here; it holds NO_FORMAT (99) until a load succeeds.
  const DiskFormat& format = disk_format_table[source_format];
  const uint32_t start = uint32_t(format.first_directory_sector) * format.bytes_per_sector;
  const uint32_t end =
      uint32_t(format.first_directory_sector + format.directory_sectors) * format.bytes_per_sector;
  int16_t listed = 0;
  int16_t listed_at_last_prompt = 0;
  bool abandoned = false;
  if (show) print_header();
  for (uint32_t offset = start; offset < end; offset += DIR_ENTRY_SIZE) {
    const uint8_t* entry = image_byte(offset, format);
    if (entry[0] == 0) break;
    listed = int16_t(listed + decode_dir_entry(entry, listed, show));
    // listed changes only on files and subdirectories. After 18 listings followed by a deleted
    // entry, listed stays 18, and the check against listed_at_last_prompt keeps the pause from
    // repeating.
    if (show && listed > 0 && listed % DIR_PAGE_ENTRIES == 0 && listed != listed_at_last_prompt) {
      listed_at_last_prompt = listed;
      if (!next_page()) {
        abandoned = true;
        break;
      }
    }
  }
  if (show) {
    // After Escape the final prompt is skipped and the window closes at once.
    if (!abandoned) {
      prompt_for_key(listed == 0 ? "\n No files found. " : "\n Press any key to continue. ");
    }
    close_window(window);
  }
  screen_frame_leave(frame);
}

void report_no_directory() {
  beep();
  char no_text[1] = "";
  message_box(ANSWER_ANY_KEY, BOX_CENTERED, NO_DIRECTORY_DIALOG, NO_DIRECTORY_HELP,
              BOX_ERROR_COLORS, no_text, 0);
}

#include "help/help_files.h"

#include <cstdio>
#include <cstring>

#include "config/config_record.h"
#include "help/help_state.h"
#include "pc/pc.h"
#include "screen/window_output.h"

namespace {

// A file shorter than the index reads as FFh past its end.
constexpr uint8_t MISSING_BYTE = 0xFF;

// One help or manual pair of files with the texts that stand in for a page
// when a location has no index entry or the text file cannot be opened.
struct HelpFiles {
  HelpIndex& index;
  const char* index_name;
  const char* text_name;
  const char* no_entry[2];
  const char* no_text_file[2];
  const char* footnote;  // after the installed path; null for none
};

const HelpFiles HELP_FILES = {
    help_index,
    "VNTLHelp.INX",
    "VNTLHelp.TXT",
    {"\n\n\n\n   No help available for this help location.",
     "\n   Please ensure VNTLHELP.TXT and VNTLHELP.INX are in default directory."},
    {"\n\n\n\n   Error opening VNTLHELP.TXT!  Both VNTLHELP.TXT AND VNTLHELP.INX must",
     "\n   be available in the installed path before help can be accessed!"},
    nullptr,
};

const HelpFiles MANUAL_FILES = {
    manual_index,
    "VNTLMan.INX",
    "VNTLMan.TXT",
    {"\n\n\n\n   Error opening VNTLMAN.TXT for this manual location!",
     "\n   VNTLMAN.TXT and VNTLMAN.INX must be in local directory!"},
    {"\n\n\n\n   Error opening VNTLMAN.TXT!  Both VNTLMAN.TXT AND VNTLMAN.INX",
     "\n   must be available before the on-line manual can be accessed!"},
    "\n\n   Some versions of VNTL may not include the manual due to space limitations!",
};

// A record loaded from a file may lack its NUL; never read past the field.
int help_path_length() { return int(strnlen(live_config.help_path, HELP_PATH_SIZE)); }

int16_t load_index(const HelpFiles& files) {
  files.index = HelpIndex{};
  char name[HELP_FILE_NAME_SIZE];
  build_help_file_name(files.index_name, name);
  std::FILE* file = dos_fopen_appended(name, "rb");
  if (!file) return 0;
  HelpIndexRecord records[HELP_INDEX_ENTRIES];
  for (HelpIndexRecord& record : records)
    for (uint8_t& byte : record) {
      const int c = std::fgetc(file);
      byte = c == EOF ? MISSING_BYTE : uint8_t(c);
    }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return 0;
  for (int i = 0; i < HELP_INDEX_ENTRIES; ++i) files.index.entries[i] = index_entry(records[i]);
  return 1;
}

const HelpIndexEntry* find_entry(const HelpIndex& index, int16_t location) {
  for (const HelpIndexEntry& entry : index.entries)
    if (entry.location == location) return &entry;
  return nullptr;
}

void write_error_text(Window& window, const char* const (&pieces)[2], const char* footnote) {
  const uint16_t attr = color_attr(live_config.alternate_background, live_config.main_text_color);
  for (const char* piece : pieces) window_printf_attr(window, attr, "%s", piece);
  window_printf_attr(window, attr, "\n\n   Installed path: %.*s", help_path_length(),
                     live_config.help_path);
  if (footnote) window_printf_attr(window, attr, "%s", footnote);
}

// Copies the text from `file`'s current position up to the next '#', the
// end of the file or PAGE_BYTES_MAX bytes, following the colour toggles.
void write_text(std::FILE* file, Window& window) {
  bool secondary_text = false, secondary_background = false;
  int c = 0;
  for (long n = 0; n < PAGE_BYTES_MAX && (c = std::fgetc(file)) != EOF && c != PAGE_END; ++n) {
    if (c == TOGGLE_FOREGROUND) {
      secondary_text = !secondary_text;
    } else if (c == TOGGLE_BACKGROUND) {
      secondary_background = !secondary_background;
    } else if (c != CARRIAGE_RETURN) {
      const uint8_t foreground =
          secondary_text ? live_config.secondary_text_color : live_config.main_text_color;
      const uint8_t background = secondary_background ? live_config.secondary_background
                                                      : live_config.alternate_background;
      window_buffer_putc(window, color_attr(background, foreground), uint8_t(c));
    }
  }
}

void show_page(const HelpFiles& files, int16_t location, Window& window) {
  const HelpIndexEntry* entry = find_entry(files.index, location);
  if (!entry) {
    write_error_text(window, files.no_entry, files.footnote);
    return;
  }
  char name[HELP_FILE_NAME_SIZE];
  build_help_file_name(files.text_name, name);
  std::FILE* file = dos_fopen_appended(name, "rb");
  if (!file) {
    write_error_text(window, files.no_text_file, files.footnote);
    return;
  }
  // An offset past the end leaves nothing to read, like a text cut short.
  if (std::fseek(file, long(entry->offset), SEEK_SET) == 0) write_text(file, window);
  std::fclose(file);
}

}  // namespace

int16_t load_help_index() { return load_index(HELP_FILES); }
int16_t load_manual_index() { return load_index(MANUAL_FILES); }

void build_help_file_name(const char* file_name, char (&full_name)[HELP_FILE_NAME_SIZE]) {
  const int length = help_path_length();
  const char last = length > 0 ? live_config.help_path[length - 1] : '\\';
  const char* separator = last == '\\' || last == ':' ? "" : "\\";
  std::snprintf(full_name, HELP_FILE_NAME_SIZE, "%.*s%s%s", length, live_config.help_path,
                separator, file_name);
}

void show_help_page(int16_t location, Window& window) { show_page(HELP_FILES, location, window); }
void show_manual_page(int16_t location, Window& window) {
  show_page(MANUAL_FILES, location, window);
}

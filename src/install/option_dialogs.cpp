/*
 * Shows the small message boxes the menus open: two notes closed by any key, two yes/no settings,
 * and a text field for the help path. The fixed texts and their descriptors are built once. For a
 * setting, ask_setting copies the lines, writes the current letter into the "Current default is"
 * line, and passes the copy to message_box through show_box. An answer other than Y or N changes
 * nothing. The forced-format answer goes into both live_config and pending_config, the beep answer
 * into pending_config only, and the path is edited in pending_config in place.
 */
#include "install/option_dialogs.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "config/config_record.h"
#include "help/help_locations.h"
#include "menus/message_box.h"

namespace {

// The current setting's letter goes between "Current default is " and the full stop.
constexpr int DEFAULT_MARK_COLUMN = 19;

const char* const NO_COPY_LINES[] = {"You must first load a diskette before you can copy it.",
                                     "Use the load disk option to load a diskette."};
// The third field is the line count as text, here the two entries of NO_COPY_LINES; the other
// descriptors follow the same rule.
const DialogDescriptor NO_COPY_DIALOG = {"Can't Copy Disk!", "", "2", NO_COPY_LINES};

const char* const FORMAT_INFO_LINES[] = {
    "There are two steps you must take to use Vantrel to format diskettes:",
    "",
    "  1. First format a diskette using your DOS FORMAT command (see your DOS",
    "     manual for details).  We can't generate information on the boot tracks",
    "     of the master formatted diskette without violating copyright laws!",
    "  2. Load and copy this master as you would any other diskette.  You can",
    "     now generate as many clean formatted diskettes as you want.  Under",
    "     options choose \"Force format\" for best media exchange compatibility.",
    "",
    "This process will allow you to quickly produce formatted diskettes."};
const DialogDescriptor FORMAT_INFO_DIALOG = {"Info on Formatting Disks", "", "10",
                                             FORMAT_INFO_LINES};

const char* const FORCE_FORMAT_LINES[] = {
    "This option allows you to force any diskette to be formatted as part of",
    "the copy operation even if it is already formatted.  Using this option",
    "allows greater transportability of the duplicated diskettes between",
    "different personal computers.  If you would like this to be the default",
    "option then use the installation section to save the new configuration.",
    "",
    "Current default is  .  (Y/N Y=yes force format)",
    "",
    "Force the format of diskettes"};
// Index of "Current default is  ." in FORCE_FORMAT_LINES; DEFAULT_MARK_COLUMN falls on the second
// space before the full stop.
constexpr size_t FORCE_FORMAT_DEFAULT_LINE = 6;

const char* const SOUND_LINES[] = {
    "This option allows you to enable/disable the beeps VNTL gives you",
    "when it encounters an error.",
    "",
    "Current default is  .  (Y/N Y=yes beep on errors)",
    "",
    "Should Vantrel beep to warn you of errors"};
constexpr size_t SOUND_DEFAULT_LINE = 3;

const char* const HELP_PATH_LINES[] = {
    "Vantrel allows you to place the help and manual files in any directory in",
    "your system.  This path is how Vantrel finds its context sensitive help and",
    "on-line manual when you change directories.", "", "Path? "};
const DialogDescriptor HELP_PATH_DIALOG = {"Install Help/Manual Path", "", "5", HELP_PATH_LINES};
// The field is one byte shorter than HELP_PATH_SIZE.
constexpr int16_t HELP_PATH_FIELD = HELP_PATH_SIZE - 1;

uint16_t show_box(char answer_kind, const DialogDescriptor& dialog, int16_t help_location,
                  uint16_t colors) {
  const HelpContext help = {1, {help_location}};
  // No text is asked for here, so the text buffer is empty and its field length is 0.
  char no_text[1] = "";
  return message_box(answer_kind, BOX_CENTERED, dialog, help, colors, no_text, 0);
}

// Asks the yes/no question of the box `title` of `lines`, whose line
// `default_line` ("Current default is  .") shows `setting`; the answer.
template <size_t N>
uint16_t ask_setting(const char* title, const char* const (&lines)[N], size_t default_line,
                     char setting, int16_t help_location) {
  // Edits a copy, because the shared lines are const. With setting 'Y' the copy reads "Current
  // default is Y.".
  std::string default_text = lines[default_line];
  default_text[DEFAULT_MARK_COLUMN] = setting;
  const char* shown[N];
  std::copy(std::begin(lines), std::end(lines), shown);
  // shown points into default_text and line_count, which stay alive until message_box returns.
  shown[default_line] = default_text.c_str();
  const std::string line_count = std::to_string(N);
  const DialogDescriptor dialog = {title, "", line_count.c_str(), shown};
  return show_box(ANSWER_YES_NO, dialog, help_location, BOX_DIALOG_COLORS);
}

}  // namespace

void report_no_copy() {
  beep();
  show_box(ANSWER_ANY_KEY, NO_COPY_DIALOG, HELP_CANT_COPY, BOX_ERROR_COLORS);
}

void show_format_info() {
  show_box(ANSWER_ANY_KEY, FORMAT_INFO_DIALOG, HELP_FORMATTING_INFO, BOX_DIALOG_COLORS);
}

void ask_force_format() {
  // Any force_format value other than 1 is shown as 'N'.
  const uint16_t answer =
      ask_setting("Forced Format Option", FORCE_FORMAT_LINES, FORCE_FORMAT_DEFAULT_LINE,
                  live_config.force_format == 1 ? 'Y' : 'N', HELP_FORCED_FORMAT);
  if (answer == 'Y' || answer == 'N') {
    // Y stores 1 and N stores 0 in both records, so the choice applies at once and is also pending
    // for saving.
    live_config.force_format = pending_config.force_format = answer == 'Y' ? 1 : 0;
  }
}

void ask_sound() {
  // Unlike force_format, sound_flag holds the letter itself, so it is shown and stored as 'Y' or
  // 'N' without conversion.
  const uint16_t answer = ask_setting("Sounds (beeps)", SOUND_LINES, SOUND_DEFAULT_LINE,
                                      char(pending_config.sound_flag), HELP_SOUNDS);
  if (answer == 'Y' || answer == 'N') pending_config.sound_flag = uint8_t(answer);
}

void ask_help_path() {
  const HelpContext help = {1, {HELP_HELP_PATH}};
  // message_box edits pending_config.help_path directly, so live_config keeps its path.
  message_box(ANSWER_TEXT, BOX_CENTERED, HELP_PATH_DIALOG, help, BOX_DIALOG_COLORS,
              pending_config.help_path, HELP_PATH_FIELD);
}

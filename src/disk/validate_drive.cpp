/*
 * Keeps spinning up a drive and reading its first sector until the read succeeds or the user
 * answers anything but Y in an error box naming the drive.
 */
#include "disk/validate_drive.h"

#include "config/config_record.h"
#include "disk/diskette_access.h"
#include "help/help_locations.h"
#include "menus/message_box.h"

namespace {

constexpr int DRIVE_LETTER_INDEX = 20;  // the x of the line
const HelpContext DRIVE_ERROR_HELP = {1, {HELP_DRIVE_VALIDATION}};

}  // namespace

int16_t validate_drive(uint8_t drive) {
  const char letter = char('A' + drive);
  for (;;) {
    spin_up_drive(drive);
    if (probe_drive(drive) == 0) return 1;
    beep();
    char line[] = "Error reading drive x:  Try again";
    // Index 20 is the 'x' of the template, replaced by the drive letter.
    line[DRIVE_LETTER_INDEX] = letter;
    const char* const lines[] = {line};
    const DialogDescriptor dialog = {"Drive Validation Error", "", "1", lines};
    char no_text[1] = "";
    if (message_box(ANSWER_YES_NO, BOX_CENTERED, dialog, DRIVE_ERROR_HELP, BOX_ERROR_COLORS,
                    no_text, 0) != 'Y')
      return 0;
  }
}

/*
 * Builds the program's menu from one constant table: row 0 of MENU_CONTENT is the menu bar, and
 * each later row is the pull-down of the bar entry with that number, so an item's place gives its
 * command code. menu_build copies each row's width, count, texts and help lines into menu_table,
 * after setting the title, escape key and menu help.
 */
#include "app/program_menu.h"

#include "help/help_locations.h"
#include "pc/cp437.h"

namespace {

// One row of the menu: each text is padded with spaces to width characters, and only the first
// count entries are filled, so the remaining MENU_ITEMS slots stay null.
struct MenuRow {
  int16_t width;
  int16_t count;
  const char* text[MENU_ITEMS];
  const char* help[MENU_ITEMS];
};

// The sixth item of row 2, Directory, returns 206 (COMMAND_DIRECTORY): 100 × row + item, counting
// items from 1. A row with more than MENU_ITEMS entries makes this initialiser fail to compile.
const MenuRow MENU_CONTENT[] = {
    {8,
     5,
     {"Manual  ", "Copy    ", "Utility ", "Install ", "Quit    "},
     {"On-Line manual.  Use F1 in specific areas for more information.",
      "Copy a diskette(s).  Allows multiple copies from a single master.",
      "Utilities for checking diskette status and mapping used areas.",
      "Install/Alter the default configuration of Vantrel.", "Quit and exit to DOS."}},
    {9,
     5,
     {"Vantrel  ", "BenchMrks", "History  ", "Products ", "Misc Info"},
     {"What is Vantrel.  Overview of what a disk copier can do.",
      "Benchmarks showing the performance of VNTL vs Diskcopy (PC DOS version 3.1).",
      "History of software improvements for Vantrel.",
      "Information on the products available from Halcot Corporation.",
      "All the information that didn't fit in the above areas had to go somewhere."}},
    {9,
     6,
     {"1 Load A:", "2 Load B:", "A Copy A:", "B Copy B:", "FormatOpt", "Directory"},
     {"Load a source diskette from drive A:", "Load a source diskette from drive B:",
      "Copy the source diskette in memory to the destination diskette in drive A:",
      "Copy the source diskette in memory to the destination diskette in drive B:",
      "Format option - allows you to force the formatting of diskettes during copy.",
      "Display the directory of the source diskette already loaded into memory."}},
    {9,
     5,
     {"1 Map A: ", "2 Map B: ", "A Info A:", "B Info B:", "FormatDsk"},
     {"Map the diskette in A: showing used/unused areas of diskette.",
      "Map the diskette in B: showing used/unused areas of diskette.",
      "Show information about the diskette in drive A:",
      "Show information about the diskette in drive B:",
      "Information on how to quickly format diskettes."}},
    {8,
     5,
     {"Retain  ", "Colors  ", "Sound   ", "Paths   ", "Load&Use"},
     {"Retain changes, save them to disk, and use these new defaults immediately.",
      "Install the colors for use throughout Vantrel.", "Enable/disable sound (beeps).",
      "Set the default path for the context sensitive help and on-line manual.",
      "Load and use the defaults in the local configuration file (VNTL.CNF)."}},
    {8, 1, {"Exit-DOS"}, {"Exit Vantrel and return to DOS."}},
};

}  // namespace

void menu_build() {
  // Starting from an empty table clears every slot that the rows below do not fill.
  menu_table = MenuTable{};
  // The _cp437 suffix turns the title into code page 437 bytes, so each arrow is one screen
  // character.
  menu_table.title = "► Vantrel v1.1 ◄"_cp437;
  // 'Q' is the first letter of the Quit entry on the bar.
  menu_table.escape_key = 'Q';
  menu_table.help = {2, {HELP_MENU, HELP_MENU_COMMANDS}};
  int row = 0;
  for (const MenuRow& content : MENU_CONTENT) {
    menu_table.item_width[row] = content.width;
    menu_table.item_count[row] = content.count;
    // Only count entries are copied, so the tail slots keep the empty values from the reset above.
    for (int i = 0; i < content.count; ++i) {
      menu_table.item_text[row][i] = content.text[i];
      menu_table.item_help[row][i] = content.help[i];
    }
    ++row;
  }
}

// The menu: a bar of entries at the top of the screen, a pull-down menu for
// each, and a help line at the bottom; menu_run returns the chosen command.
#pragma once

#include <cstdint>

#include "screen/help_context.h"

constexpr int MENU_ROWS = 9;  // the bar and up to eight pull-downs
constexpr int MENU_ITEMS = 12;

// 100 × bar entry + item, both counted from 1.
using CommandCode = int16_t;

struct MenuTable {
  const char* title;
  char escape_key;  // Escape on the bar counts as this key
  int16_t item_width[MENU_ROWS];
  int16_t item_count[MENU_ROWS];
  const char* item_text[MENU_ROWS][MENU_ITEMS];
  const char* item_help[MENU_ROWS][MENU_ITEMS];
  HelpContext help;  // the help pages F1 shows while the menu runs
  bool operator==(const MenuTable&) const = default;
};

// Runs the menu from `start` (its item part 0: no pull-down open) until an
// item is chosen; 0 when Escape ends it on the bar.
CommandCode menu_run(MenuTable& table, int16_t start);

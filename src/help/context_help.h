// Context help: a full-screen viewer on the pages of the current help
// context, which F1 opens at every key wait (help/key_wait.h).
#pragma once

#include <cstdint>
#include <initializer_list>

constexpr int HELP_LOCATIONS_MAX = 10;
constexpr int HELP_CONTEXT_SIZE = 22;

struct HelpContext {
  int16_t location_count;  // 0 or less: no help defined here
  int16_t help_location[HELP_LOCATIONS_MAX];
};
static_assert(sizeof(HelpContext) == HELP_CONTEXT_SIZE);

extern HelpContext help_context;
extern int16_t help_active;  // 1 while the viewer runs

void show_context_help();
void help_context_save(HelpContext& saved);
void help_context_restore(const HelpContext& saved);
// Makes the help context these locations; none gives count 0 and location 0.
void help_context_set(std::initializer_list<int16_t> locations);

void reset_context_help_state();

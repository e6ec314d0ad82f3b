// The help context: the help pages that describe what the screen shows, as
// help location numbers. Every screen puts its own in force while it is up
// (screen/screen_frame.h); F1 shows them (help/context_help.h).
#pragma once

#include <cstdint>
#include <initializer_list>

constexpr int HELP_LOCATIONS_MAX = 10;
constexpr int HELP_CONTEXT_SIZE = 22;

struct HelpContext {
  int16_t location_count;  // 0 or less: no help defined here
  int16_t help_location[HELP_LOCATIONS_MAX];
  bool operator==(const HelpContext&) const = default;
};
static_assert(sizeof(HelpContext) == HELP_CONTEXT_SIZE);

void help_context_save(HelpContext& saved);
void help_context_restore(const HelpContext& saved);
// Makes the help context these locations; none gives count 0 and location 0.
void help_context_set(std::initializer_list<int16_t> locations);
// Makes the help context `help`: its count as it is, its locations as far
// as a context holds them.
void help_context_set(const HelpContext& help);

/*
 * Holds the one program-wide help context. Save and restore copy it whole, while set rebuilds it
 * from a list or from another context.
 */
#include "screen/help_context.h"

#include <algorithm>

#include "screen/toolkit_state.h"

void help_context_save(HelpContext& saved) { saved = help_context; }
void help_context_restore(const HelpContext& saved) { help_context = saved; }

void help_context_set(std::initializer_list<int16_t> locations) {
  // Resetting first zeroes every unused location, so that contexts with the same locations compare
  // equal.
  help_context = HelpContext{};
  help_context.location_count = int16_t(std::min<size_t>(locations.size(), HELP_LOCATIONS_MAX));
  std::copy_n(locations.begin(), help_context.location_count, help_context.help_location);
}

void help_context_set(const HelpContext& help) {
  help_context = HelpContext{};
  help_context.location_count = help.location_count;
  // A negative count copies nothing and a count above ten copies ten, yet the stored count keeps
  // the value it was given.
  std::copy_n(help.help_location, std::clamp<int>(help.location_count, 0, HELP_LOCATIONS_MAX),
              help_context.help_location);
}

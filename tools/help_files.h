// Assembling compiled pages into the pair of files the program reads
// (help/help_file_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "help_page.h"

namespace helpc {

struct HelpFiles {
  std::string index;  // HELP_INDEX_FILE_SIZE bytes
  std::string text;
};

// Pages go into the text in location order, each followed by PAGE_END and
// a line end. Records beyond the pages hold location 0 and offset 0: location 0 is
// what the program's help context holds when a screen defines no help, and
// the viewer then shows its own page without looking anything up.
// Refuses duplicate locations and more pages than the index has records.
std::optional<HelpFiles> build_help_files(std::vector<HelpPage> pages,
                                          std::vector<std::string>& errors);

// Adds "name: no page for location N" to `errors` for each of `locations`
// that none of `pages` has; false when one is missing.
bool has_every_location(const std::vector<HelpPage>& pages, std::span<const int16_t> locations,
                        const std::string& name, std::vector<std::string>& errors);

}  // namespace helpc

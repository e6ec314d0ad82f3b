/*
 * Turns compiled pages into the index and text files. Pages are sorted by location and checked for
 * clashes and for the index's capacity. Each page then gets an index record giving where it starts
 * in the text.
 */
#include "help_files.h"

#include <algorithm>
#include <cstdint>

namespace helpc {

std::optional<HelpFiles> build_help_files(std::vector<HelpPage> pages,
                                          std::vector<std::string>& errors) {
  // The sort is stable, so among pages with one location the one given earlier comes first, and
  // the clash message names it as the other page.
  std::stable_sort(pages.begin(), pages.end(),
                   [](const HelpPage& a, const HelpPage& b) { return a.location < b.location; });
  bool good = true;
  for (size_t i = 1; i < pages.size(); ++i) {
    if (pages[i].location != pages[i - 1].location) continue;
    errors.push_back(pages[i].source_name + ":1: location " + std::to_string(pages[i].location) +
                     " is also the location of " + pages[i - 1].source_name);
    good = false;
  }
  // pages[HELP_INDEX_ENTRIES] is the first page with no record left, so it is the one named.
  if (pages.size() > size_t(HELP_INDEX_ENTRIES)) {
    errors.push_back(pages[HELP_INDEX_ENTRIES].source_name + ":1: " + std::to_string(pages.size()) +
                     " pages; an index holds " + std::to_string(HELP_INDEX_ENTRIES));
    good = false;
  }
  if (!good) return std::nullopt;

  HelpFiles files;
  for (const HelpPage& page : pages) {
    // The offset is the text's length before this page is appended, so the first page starts at 0.
    const HelpIndexRecord record =
        index_record({int16_t(page.location), uint32_t(files.text.size())});
    files.index.append(record.begin(), record.end());
    files.text += page.text;
    files.text += PAGE_END;
    files.text += LINE_END;
  }
  files.index.resize(HELP_INDEX_FILE_SIZE, '\0');
  return files;
}

bool has_every_location(const std::vector<HelpPage>& pages, std::span<const int16_t> locations,
                        const std::string& name, std::vector<std::string>& errors) {
  bool good = true;
  for (const int16_t location : locations) {
    if (std::any_of(pages.begin(), pages.end(),
                    [&](const HelpPage& page) { return page.location == location; }))
      continue;
    errors.push_back(name + ": no page for location " + std::to_string(location));
    good = false;
  }
  return good;
}

}  // namespace helpc

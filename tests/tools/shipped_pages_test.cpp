// The shipped help and manual pages, shown by the program's own viewers from
// the files the build made: every source line lands on its own screen row,
// so no full-width line leaves an empty row and no page pushes into the
// status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/help_state.h"
#include "help/help_test_support.h"
#include "help/key_wait.h"
#include "help/manual.h"
#include "help_page.h"
#include "output_file.h"
#include "pc/keys.h"
#include "screen/toolkit_state.h"
#include "support/scratch_pc.h"

namespace {

namespace fs = std::filesystem;

constexpr int PAGE_ROWS = 22;

// The sources of a folder of data/, by location.
std::map<int16_t, fs::path> page_sources(const std::string& folder) {
  std::map<int16_t, fs::path> sources;
  for (const auto& entry : fs::directory_iterator(fs::path(VANTREL_SOURCE_DIR) / "data" / folder))
    if (const auto location = helpc::location_from_file_name(entry.path().string()))
      sources[int16_t(*location)] = entry.path();
  return sources;
}

// The viewer's rows 1 to 22 as the source says they should look: each line
// without its markup, framed as the viewer frames it.
std::vector<std::string> expected_rows(const fs::path& source) {
  std::vector<std::string> rows;
  const std::string text = tools::read_file(source.string()).value_or("");
  for (size_t start = 0; start < text.size() && rows.size() < size_t(PAGE_ROWS);) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (size_t i = start; i < end; ++i) {
      const bool doubled = i + 1 < end && text[i + 1] == text[i];
      if (text[i] == '{' || text[i] == '}') continue;
      if ((text[i] == '<' || text[i] == '>') && doubled) {
        ++i;
        continue;
      }
      line += text[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
    start = end + 1;
  }
  rows.resize(PAGE_ROWS);
  for (std::string& row : rows) row = "║" + row + std::string(78 - cells(row).size(), ' ') + "║";
  return rows;
}

void expect_pages(const KeyScript& script, size_t first_wait, const std::vector<int16_t>& locations,
                  const std::map<int16_t, fs::path>& sources) {
  for (size_t page = 0; page < locations.size(); ++page) {
    SCOPED_TRACE(locations[page]);
    const std::vector<std::string> rows = expected_rows(sources.at(locations[page]));
    for (int row = 0; row < PAGE_ROWS; ++row)
      EXPECT_EQ(script.row(first_wait + page, row + 1), rows[size_t(row)]) << "row " << row + 1;
    EXPECT_NE(script.row(first_wait + page, VIEWER_STATUS_ROW)
                  .find("Location " + std::to_string(locations[page])),
              std::string::npos);
  }
}

// The program as installed: an empty drive C: and the built files found in
// the data folder, as the program finds them beside its binary.
struct InstalledPc : ScratchPc {
  InstalledPc() : ScratchPc(installed()) {
    load_help_index();
    load_manual_index();
  }
  static pc::MachineOptions installed() {
    pc::MachineOptions o;
    o.append_dir = VANTREL_DATA_DIR;
    return o;
  }
};

// At most HELP_LOCATIONS_MAX locations at a time, as a viewer takes them.
std::vector<std::vector<int16_t>> in_tens(const std::map<int16_t, fs::path>& sources) {
  std::vector<std::vector<int16_t>> groups;
  for (const auto& [location, path] : sources) {
    if (groups.empty() || groups.back().size() == size_t(HELP_LOCATIONS_MAX)) groups.emplace_back();
    groups.back().push_back(location);
  }
  return groups;
}

HelpContext context_of(const std::vector<int16_t>& locations) {
  HelpContext context{};
  context.location_count = int16_t(locations.size());
  for (size_t i = 0; i < locations.size(); ++i) context.help_location[i] = locations[i];
  return context;
}

}  // namespace

TEST(ShippedPages, ShowLineForLineInTheHelpViewer) {
  InstalledPc installed;
  const auto sources = page_sources("help");
  for (const std::vector<int16_t>& locations : in_tens(sources)) {
    help_context = context_of(locations);
    // F1 opens the viewer, Enter turns each page, and 'x' is the key get_key returns.
    std::vector<uint16_t> keys{key::F1};
    keys.insert(keys.end(), locations.size(), key::ENTER);
    keys.push_back('x');
    KeyScript script(installed.pc, keys);
    EXPECT_EQ(get_key(), 'x');
    expect_pages(script, 1, locations, sources);
  }
}

TEST(ShippedPages, ShowLineForLineInTheManualViewer) {
  InstalledPc installed;
  const auto sources = page_sources("manual");
  for (const std::vector<int16_t>& locations : in_tens(sources)) {
    manual_request = context_of(locations);
    KeyScript script(installed.pc, std::vector<uint16_t>(locations.size(), key::ENTER));
    show_manual();
    expect_pages(script, 0, locations, sources);
  }
}

/*
 * Checks that all writable program-wide data lives in six per-layer records that
 * reset_program_state puts back as loaded. state_records pairs each record's symbol name with its
 * address, size and a comparison against a value-initialized instance. The tests scribble over
 * each record and reset it, check that each global name the code uses is a field of its record,
 * and compare the writable symbols that nm lists in the program's libraries with the record names,
 * so that a variable declared outside a record fails.
 */
#include "app/program_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "config/config_record.h"
#include "disk/disk_state.h"
#include "help/help_state.h"
#include "install/config_file.h"
#include "screen/toolkit_state.h"
#include "tools/tool_run.h"

namespace {

// One layer's record of program-wide variables: its symbol, its bytes, and
// whether it holds what it holds when the program is loaded.
struct StateRecord {
  std::string name;
  void* address;
  size_t size;
  // True when the record equals a value-initialized one of its type, so the type needs operator==.
  std::function<bool()> fresh;
};

template <typename State>
StateRecord record(const std::string& name, State& state) {
  // The reset test writes over the record with memset, which is only meaningful for trivially
  // copyable types.
  static_assert(std::is_trivially_copyable_v<State>, "scribbled over byte by byte");
  return {name, &state, sizeof state, [&state] { return state == State{}; }};
}

// Every layer's record. A program-wide variable outside them is found by
// EveryProgramWideVariableIsInALayersRecord.
std::vector<StateRecord> state_records() {
  // Each name must match the symbol that nm prints for the record, since
  // EveryProgramWideVariableIsInALayersRecord compares the two sets.
  return {record("toolkit_state", toolkit_state), record("config_state", config_state),
          record("help_state", help_state),       record("disk_state", disk_state),
          record("install_state", install_state), record("app_state", app_state)};
}

// The writable data of the program's libraries (PROGRAM_LIBRARIES, their
// paths separated by ':'): the names of the objects in .data and
// .bss, without what the compiler and the sanitizers add.
std::set<std::string> writable_objects() {
  std::set<std::string> names;
  std::stringstream libraries(PROGRAM_LIBRARIES);
  for (std::string library; std::getline(libraries, library, ':');) {
    // -C demangles the names, --defined-only drops references to other libraries, and -f sysv
    // gives rows of '|'-separated columns.
    const ToolRun run = run_tool("nm -C -f sysv --defined-only '" + library + "'");
    EXPECT_EQ(run.status, 0) << library << "\n" << run.output;
    std::stringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      // name | value | class | type | size | line | section
      std::vector<std::string> fields;
      std::stringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '|');)
        fields.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
      // Lines without all seven columns, such as blank lines, are skipped.
      if (fields.size() < 7) continue;
      const std::string& name = fields[0];
      const std::string section = fields[6].substr(fields[6].find_first_not_of(' '));
      // The prefix checks also take in per-object sections such as .bss.<name>. .data.rel.ro is
      // excluded because it is read-only after relocation.
      const bool writable = section.starts_with(".bss") || section.starts_with(".tbss") ||
                            section.starts_with(".tdata") ||
                            (section.starts_with(".data") && !section.starts_with(".data.rel.ro"));
      const bool generated =
          name.starts_with('_') || name.starts_with('.') || name.starts_with("DW.ref.");
      if (writable && !generated) names.insert(name);
    }
  }
  return names;
}

}  // namespace

TEST(ProgramState, ResettingItPutsEveryLayersRecordBackAsTheProgramIsLoaded) {
  for (const StateRecord& state : state_records()) {
    SCOPED_TRACE(state.name);
    // Checking freshness both before and after the scribble proves that fresh() actually looks at
    // the bytes.
    EXPECT_TRUE(state.fresh()) << "as the program is loaded";
    std::memset(state.address, 0xA5, state.size);
    EXPECT_FALSE(state.fresh()) << "scribbled over";
  }
  reset_program_state();
  for (const StateRecord& state : state_records()) {
    SCOPED_TRACE(state.name);
    EXPECT_TRUE(state.fresh());
  }
  // Not everything starts at zero.
  EXPECT_STREQ(config_file_name, "VNTL.CNF");
}

TEST(ProgramState, EachNameTheCodeUsesIsItsOwnFieldOfItsRecord) {
  struct Name {
    const char* name;
    const void* used;   // what the code reaches by the name
    const void* field;  // the field of that name
  } names[] = {
      {"video_memory", &video_memory, &toolkit_state.video_memory},
      {"cursor_visible", &cursor_visible, &toolkit_state.cursor_visible},
      {"cursor_start_line", &cursor_start_line, &toolkit_state.cursor_start_line},
      {"cursor_end_line", &cursor_end_line, &toolkit_state.cursor_end_line},
      {"active_window", &active_window, &toolkit_state.active_window},
      {"window_count", &window_count, &toolkit_state.window_count},
      {"toolkit_video", &toolkit_video, &toolkit_state.toolkit_video},
      {"help_context", &help_context, &toolkit_state.help_context},
      {"live_config", &live_config, &config_state.live_config},
      {"pending_config", &pending_config, &config_state.pending_config},
      {"help_index", &help_index, &help_state.help_index},
      {"manual_index", &manual_index, &help_state.manual_index},
      {"help_active", &help_active, &help_state.help_active},
      {"manual_request", &manual_request, &help_state.manual_request},
      {"track_image", &track_image, &disk_state.track_image},
      {"source_loaded", &source_loaded, &disk_state.source_loaded},
      {"source_format", &source_format, &disk_state.source_format},
      {"copies_made", &copies_made, &disk_state.copies_made},
      {"format_before_write", &format_before_write, &disk_state.format_before_write},
      {"abbreviated_directory", &abbreviated_directory, &disk_state.abbreviated_directory},
      {"disk_parameter_table", &disk_parameter_table, &disk_state.disk_parameter_table},
      {"saved_step_rate", &saved_step_rate, &disk_state.saved_step_rate},
      {"saved_head_settle", &saved_head_settle, &disk_state.saved_head_settle},
      {"config_file_name", &config_file_name, &install_state.config_file_name},
      {"menu_table", &menu_table, &app_state.menu_table},
      {"menu_position", &menu_position, &app_state.menu_position},
      {"quit", &quit, &app_state.quit},
      {"start_cursor_row", &start_cursor_row, &app_state.start_cursor_row},
      {"start_cursor_column", &start_cursor_column, &app_state.start_cursor_column},
      {"fat_buffer", &fat_buffer, &app_state.fat_buffer},
  };
  // Equal addresses mean each name is an alias of its record's field, so a reset of the record
  // reaches what the code reads.
  for (const Name& n : names) EXPECT_EQ(n.used, n.field) << n.name;
}

TEST(ProgramState, EveryProgramWideVariableIsInALayersRecord) {
  std::set<std::string> records;
  for (const StateRecord& state : state_records()) records.insert(state.name);
  // The sets must match both ways: a global outside the records fails, and so does a record that
  // nm no longer finds.
  EXPECT_EQ(writable_objects(), records)
      << "a program-wide variable belongs in its layer's record, where a reset reaches it";
}

// help_compiler [--context-help | --manual] INDEX-FILE TEXT-FILE PAGE...
//
// Compiles the readable help or manual pages into the index and text files
// the program reads. With --context-help or --manual, the pages must include
// one for each location the program shows in that viewer. Every refusal is reported as "file:line:
// reason"; with any refusal nothing is written, the old outputs are removed and the exit status is
// 1, so the build fails.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "help/help_locations.h"
#include "help_files.h"
#include "help_page.h"
#include "output_file.h"

int main(int argc, char** argv) {
  std::span<const int16_t> required;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--context-help") == 0) required = HELP_LOCATIONS, first = 2;
  if (argc > 1 && std::strcmp(argv[1], "--manual") == 0) required = MANUAL_LOCATIONS, first = 2;
  if (argc < first + 2) {
    std::fprintf(stderr,
                 "usage: help_compiler [--context-help | --manual] INDEX-FILE TEXT-FILE PAGE...\n");
    return 2;
  }
  const std::string index_path = argv[first], text_path = argv[first + 1];
  std::vector<std::string> errors;
  std::vector<helpc::HelpPage> pages;
  for (int i = first + 2; i < argc; ++i) {
    const std::optional<std::string> source = tools::read_file(argv[i]);
    if (!source) {
      errors.push_back(std::string(argv[i]) + ": cannot be read");
      continue;
    }
    if (auto page = helpc::compile_help_page(argv[i], *source, errors))
      pages.push_back(std::move(*page));
  }
  std::optional<helpc::HelpFiles> files;
  helpc::has_every_location(pages, required, index_path, errors);
  if (errors.empty()) files = helpc::build_help_files(std::move(pages), errors);
  if (!files || !tools::write_file(index_path, files->index) ||
      !tools::write_file(text_path, files->text)) {
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    tools::remove_file(index_path);
    tools::remove_file(text_path);
    return 1;
  }
  return 0;
}

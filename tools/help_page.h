// The help compiler's pages: one readable UTF-8 source per help or manual
// location, turned into the code page 437 text the viewers show.
//
// A page's location is the number its file name begins with
// ("0020-menu.txt" is location 20). Markup in the source:
//   {text}      the text colour toggle (1Eh) before and after "text"
//   <<text>>    the background toggle (1Fh) before and after "text"
// Spans may cover several lines and may overlap; each must be closed on the
// page that opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file_format.h"

namespace helpc {

struct HelpPage {
  int location = 0;
  std::string source_name;  // for messages
  std::string text;         // code page 437, without the closing '#'
};

// The location a file name begins with ("0400-cluster-map.txt" gives 400);
// none when the name does not begin with a digit.
std::optional<int> location_from_file_name(std::string_view path);

// Compiles one page. `path` names it in messages and gives its location.
// Refusals are added to `errors` as "path:line: reason".
std::optional<HelpPage> compile_help_page(const std::string& path, std::string_view utf8_source,
                                          std::vector<std::string>& errors);

}  // namespace helpc

#include "help_page.h"

#include <algorithm>
#include <cstdio>

#include "pc/cp437.h"

namespace helpc {

namespace {

// Code page 437 codes that the viewers act on instead of showing: the window
// writer's backspace, tab and line feed, the reader's carriage return and the
// two colour toggles. Their glyphs (◘ ○ ◙ ♪ ▲ ▼) cannot be shown on a page.
bool is_control_code(int code) {
  return code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D ||
         code == TOGGLE_FOREGROUND || code == TOGGLE_BACKGROUND;
}

std::string code_point_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
  return name;
}

// An open colour span: its toggle and the line that opened it (0: none).
struct Span {
  char toggle;
  const char* opening;
  int opened_on = 0;
};

class PageCompiler {
 public:
  PageCompiler(const std::string& path, std::vector<std::string>& errors)
      : path_(path), errors_(errors) {}

  // Appends the line's code page 437 bytes to `text`; its width in columns,
  // or −1 when it was refused.
  int compile_line(int line_number, std::string_view line, std::string& text) {
    line_number_ = line_number;
    std::vector<char32_t> chars;
    if (!cp437::decode_utf8(line, [&chars](char32_t c) { chars.push_back(c); }))
      return refuse("the line is not valid UTF-8");
    int width = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
      const char32_t c = chars[i];
      const bool doubled = i + 1 < chars.size() && chars[i + 1] == c;
      if (c == '{' || c == '}') {
        if (!toggle(foreground_, c == '{', text)) return -1;
      } else if ((c == '<' || c == '>') && doubled) {
        if (!toggle(background_, c == '<', text)) return -1;
        ++i;
      } else if (c == '\t') {
        return refuse("a tab; write blanks instead (the viewer shows a tab as eight blanks)");
      } else if (c == '#') {
        return refuse("'#' ends a page in the text file and cannot be part of one");
      } else if (c < 0x20) {
        return refuse("the control character " + code_point_name(c));
      } else {
        const std::optional<uint8_t> code = cp437::code_of(c);
        if (!code)
          return refuse("the character " + code_point_name(c) + " is not in code page 437");
        if (is_control_code(*code))
          return refuse("the character " + code_point_name(c) +
                        " has a code the viewer takes as a control code");
        text += char(*code);
        ++width;
      }
    }
    if (width > PAGE_COLUMNS)
      return refuse("the line is " + std::to_string(width) + " characters wide; the viewer shows " +
                    std::to_string(PAGE_COLUMNS));
    return width;
  }

  void refuse_at(int line_number, const std::string& reason) {
    errors_.push_back(path_ + ":" + std::to_string(line_number) + ": " + reason);
  }

  // Refuses spans still open at the end of the page; true when none is.
  bool spans_closed() {
    bool closed = true;
    for (const Span* span : {&foreground_, &background_}) {
      if (span->opened_on == 0) continue;
      refuse_at(span->opened_on, std::string("'") + span->opening + "' is not closed on this page");
      closed = false;
    }
    return closed;
  }

 private:
  int refuse(const std::string& reason) {
    refuse_at(line_number_, reason);
    return -1;
  }

  bool toggle(Span& span, bool opening, std::string& text) {
    const bool open = span.opened_on != 0;
    if (opening == open) {
      refuse(opening ? std::string("'") + span.opening + "' inside a span it already opened"
                     : std::string("a closing mark without its '") + span.opening + "'");
      return false;
    }
    span.opened_on = opening ? line_number_ : 0;
    text += span.toggle;
    return true;
  }

  const std::string& path_;
  std::vector<std::string>& errors_;
  int line_number_ = 0;
  Span foreground_{TOGGLE_FOREGROUND, "{"};
  Span background_{TOGGLE_BACKGROUND, "<<"};
};

// The source's lines without line ends, trailing blanks or trailing empty lines.
std::vector<std::string_view> page_lines(std::string_view source) {
  std::vector<std::string_view> lines;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

std::optional<int> location_from_file_name(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  int location = 0;
  size_t digits = 0;
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits)
    location = std::min(location * 10 + (name[digits] - '0'), 1'000'000);  // no overflow
  if (digits == 0) return std::nullopt;
  return location;
}

std::optional<HelpPage> compile_help_page(const std::string& path, std::string_view utf8_source,
                                          std::vector<std::string>& errors) {
  PageCompiler compiler(path, errors);
  const std::optional<int> location = location_from_file_name(path);
  if (!location || *location < 1 || *location > HELP_LOCATION_MAX) {
    compiler.refuse_at(1, "the file name must begin with the page's location, 1 to " +
                              std::to_string(HELP_LOCATION_MAX));
    return std::nullopt;
  }
  HelpPage page{*location, path, {}};
  const std::vector<std::string_view> lines = page_lines(utf8_source);
  bool good = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = compiler.compile_line(int(i) + 1, lines[i], page.text);
    good = good && width >= 0;
    // Writing a line's last column already moves the viewer's cursor to the
    // next row, so a full-width line gets no line end of its own.
    if (width >= 0 && width < PAGE_COLUMNS && i + 1 < lines.size()) page.text += LINE_END;
  }
  if (lines.size() > size_t(PAGE_LINES_MAX)) {
    compiler.refuse_at(PAGE_LINES_MAX + 1, "the page has " + std::to_string(lines.size()) +
                                               " lines; the viewer shows " +
                                               std::to_string(PAGE_LINES_MAX));
    good = false;
  }
  good = compiler.spans_closed() && good;
  if (!good) return std::nullopt;
  return page;
}

}  // namespace helpc

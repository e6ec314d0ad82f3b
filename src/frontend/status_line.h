// The status line below the PC's screen, and the fitting of text into that
// row that the F12 prompt shares. Pure: no curses here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/drive_timing.h"

namespace frontend {

// UTF-8 text (file names, messages) as the terminal's wide characters, as
// the locale decodes them; text that is not UTF-8 is shown byte by byte.
std::wstring widen(const std::string& text);

// At most `width` characters of `text`, losing its beginning (marked with
// "…"): the end of a file name and what follows it say more.
std::wstring keep_end(const std::wstring& text, size_t width);
// `text` on as many lines of at most `width` characters as it needs, broken
// at spaces; a word longer than a line is broken where the line ends.
std::vector<std::wstring> wrap_words(const std::wstring& text, size_t width);

// The words at the right of the status line: the speed of the drives when it
// is not the default, and the F12 hint, or, when F12 was pressed while a
// drive worked, that it waits for the drive.
std::wstring status_hint(pc::DriveSpeed speed, bool f12_refused);

// The status line, `width` characters: what drives A: and B: hold (their
// descriptions, UTF-8) and `hint` at the right. When the descriptions do
// not both fit, each keeps what the other leaves free, and neither gets
// less than half of the room.
std::wstring status_line(const std::string& a, const std::string& b, const std::wstring& hint,
                         size_t width);

// What drives A: and B: hold, described with every medium's format named
// (`named`) and with raw images, the rule, unnamed (`plain`).
struct DriveDescriptions {
  std::string named_a, named_b, plain_a, plain_b;
};
// The status line naming every format where both descriptions then fit
// whole, else leaving raw images unnamed.
std::wstring status_line(const DriveDescriptions& drives, const std::wstring& hint, size_t width);

// The status line while a notice stands (a copy verified or failed): the
// notice, then what drive `letter` holds (`description`, UTF-8), and
// `hint` at the right. Where both do not fit, the notice keeps its start and
// the description its end, and neither gets less than half of the room.
std::wstring status_line_with_notice(const std::string& notice, char letter,
                                     const std::string& description, const std::wstring& hint,
                                     size_t width);

}  // namespace frontend

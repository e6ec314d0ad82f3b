// The status line below the PC's screen, and the fitting of text into that
// row that the F12 prompt shares. Pure: no curses here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pc/diskette_drive.h"
#include "pc/drive_timing.h"

namespace frontend {

// UTF-8 text (file names, messages) as the terminal's wide characters, as
// the locale decodes them; text that is not UTF-8 is shown byte by byte.
// Control characters show as the PC shows them, by their code page 437
// glyphs (a line feed as ◙, Esc as ←), so that a name holding one can
// neither break the row nor move the terminal's cursor.
std::wstring widen(const std::string& text);

// The columns `text` takes on the terminal: two for a wide character such
// as 日, one for most. Every width below counts columns.
size_t columns(std::wstring_view text);

// At most `width` columns of `text`, losing its beginning (marked with
// "…"): the end of a file name and what follows it say more.
std::wstring keep_end(const std::wstring& text, size_t width);
// At most `width` columns of `text`, losing its middle (marked with "…"):
// a file name keeps its start and its extension.
std::wstring keep_ends(const std::wstring& text, size_t width);
// `text` on as many lines of at most `width` columns as it needs, broken
// at spaces; a word longer than a line is broken where the line ends.
std::vector<std::wstring> wrap_words(const std::wstring& text, size_t width);

// What became of the last F12, for as long as it matters: refused while a
// drive worked (until the program next waits for a key), or its prompt
// cancelled (until the next key).
enum class F12Note { None, DriveBusy, Cancelled };

// The words at the right of the status line: the speed of the drives when
// it is not the default, and the F12 hint or the F12 note.
struct StatusHint {
  pc::DriveSpeed speed = pc::DEFAULT_DRIVE_SPEED;
  F12Note note = F12Note::None;
};

// What drives A: and B: hold, described with every medium's format named
// (`named`) and with raw images, the rule, unnamed (`plain`).
struct DriveDescriptions {
  pc::DriveDescription named_a, named_b, plain_a, plain_b;
};

// The status line, `width` columns: what drives A: and B: hold and the
// hint at the right. The file names come first: when everything does not
// fit, raw images go unnamed, then the fixed F12 hint goes, then the drive
// speed, then the notes on the diskettes; the names are cut in their middle
// only when they alone do not fit, each keeping what the other leaves free
// and neither less than half of the room. An F12 note always shows.
std::wstring status_line(const DriveDescriptions& drives, const StatusHint& hint, size_t width);

// The status line while a notice stands (a copy verified or failed): the
// notice, then what `drive` (0 A:, 1 B:) holds, and the hint at the right.
// A raw image is named where the line without the notice names it and
// there is room. When everything does not fit, the F12 hint goes, then the
// speed, then the drive's notes; then the notice keeps its start and the
// name its ends, neither getting less than half of the room.
std::wstring status_line_with_notice(const std::string& notice, uint8_t drive,
                                     const DriveDescriptions& drives, const StatusHint& hint,
                                     size_t width);

}  // namespace frontend

#include "frontend/status_line.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <string_view>

#include "pc/cp437.h"

namespace frontend {

namespace {

constexpr std::wstring_view F12_HINT = L"F12 diskettes";
constexpr std::wstring_view A_LABEL = L" A: ";
constexpr std::wstring_view B_LABEL = L"   B: ";
constexpr std::wstring_view HINT_GAP = L"  ";  // between the speed and the F12 words

std::wstring_view note_text(F12Note note) {
  switch (note) {
    case F12Note::None: break;
    case F12Note::DriveBusy: return L"F12: drive busy";
    case F12Note::Cancelled: return L"F12: cancelled";
  }
  return {};
}

// The hint, with or without the F12 hint and the speed, which may go to
// make room; an F12 note stays. A space closes it.
std::wstring hint_text(const StatusHint& hint, bool f12_hint, bool speed) {
  std::wstring text;
  if (speed && hint.speed != pc::DEFAULT_DRIVE_SPEED)
    text = widen(pc::drive_speed_name(hint.speed)) + L" drives";
  const std::wstring_view f12 = hint.note != F12Note::None ? note_text(hint.note)
                                : f12_hint                 ? F12_HINT
                                                           : std::wstring_view{};
  if (!f12.empty()) {
    if (!text.empty()) text += HINT_GAP;
    text += f12;
  }
  return text.empty() ? text : text + L' ';
}

std::wstring drive_text(const pc::DriveDescription& drive, bool notes) {
  if (notes || drive.name.empty()) return widen(drive.text());
  return widen(drive.name);
}

// The columns one character takes on the terminal.
size_t columns_of(wchar_t c) {
  const int width = wcwidth(c);
  return width < 0 ? 1 : size_t(width);
}

// The longest start of `text` within `width` columns.
std::wstring_view head_within(std::wstring_view text, size_t width) {
  size_t used = 0, n = 0;
  for (; n < text.size() && used + columns_of(text[n]) <= width; ++n) used += columns_of(text[n]);
  return text.substr(0, n);
}

// The longest end of `text` within `width` columns.
std::wstring_view tail_within(std::wstring_view text, size_t width) {
  size_t used = 0, n = 0;
  for (; n < text.size() && used + columns_of(text[text.size() - 1 - n]) <= width; ++n)
    used += columns_of(text[text.size() - 1 - n]);
  return text.substr(text.size() - n);
}

// The columns left for the two descriptions beside `hint` (a space kept
// before it).
size_t description_room(const std::wstring& hint, size_t width) {
  const size_t taken = A_LABEL.size() + B_LABEL.size() + columns(hint) + 1;
  return width > taken ? width - taken : 0;
}

// The descriptions and the hint at the right, `width` columns when they fit.
std::wstring laid_out(const std::wstring& a, const std::wstring& b, const std::wstring& hint,
                      size_t width) {
  std::wstring line(A_LABEL);
  line.append(a).append(B_LABEL).append(b);
  const size_t used = columns(line) + columns(hint);
  if (used < width) line.append(width - used, L' ');
  return line.append(hint);
}

// What a line tells, from the richest to the barest.
struct Choice {
  bool raw_named, notes, f12_hint, speed;
};
constexpr Choice CHOICES[] = {{true, true, true, true},
                              {false, true, true, true},
                              {false, true, false, true},
                              {false, true, false, false},
                              {false, false, false, false}};

}  // namespace

std::wstring widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  if (n == size_t(-1)) {
    wide.clear();
    for (char c : text) wide += wchar_t(static_cast<unsigned char>(c));
  } else {
    wide.resize(n);
  }
  for (wchar_t& c : wide)
    if (c < L' ' || c == 0x7F) c = wchar_t(cp437::GLYPHS[size_t(c)]);
  return wide;
}

size_t columns(std::wstring_view text) {
  size_t n = 0;
  for (const wchar_t c : text) n += columns_of(c);
  return n;
}

std::wstring keep_end(const std::wstring& text, size_t width) {
  if (columns(text) <= width) return text;
  if (width == 0) return {};
  return L'\u2026' + std::wstring(tail_within(text, width - 1));
}

std::wstring keep_ends(const std::wstring& text, size_t width) {
  if (columns(text) <= width) return text;
  if (width == 0) return {};
  const std::wstring_view head = head_within(text, (width - 1) / 2);
  return std::wstring(head) + L'\u2026' +
         std::wstring(tail_within(text, width - 1 - columns(head)));
}

std::vector<std::wstring> wrap_words(const std::wstring& text, size_t width) {
  std::vector<std::wstring> lines(1);
  if (width == 0) return lines;
  std::wistringstream words(text);
  for (std::wstring word; words >> word;) {
    if (!lines.back().empty() && columns(lines.back()) + 1 + columns(word) <= width) {
      lines.back() += L' ' + word;
      continue;
    }
    if (!lines.back().empty()) lines.emplace_back();
    // At least one character a line, however wide.
    while (columns(word) > width && word.size() > 1) {
      const size_t n = std::max<size_t>(head_within(word, width).size(), 1);
      lines.back() = word.substr(0, n);
      lines.emplace_back();
      word.erase(0, n);
    }
    lines.back() = word;
  }
  return lines;
}

std::wstring status_line(const DriveDescriptions& drives, const StatusHint& hint, size_t width) {
  // From the richest line to the barest whose names are whole.
  for (const Choice& c : CHOICES) {
    const std::wstring a = drive_text(c.raw_named ? drives.named_a : drives.plain_a, c.notes);
    const std::wstring b = drive_text(c.raw_named ? drives.named_b : drives.plain_b, c.notes);
    const std::wstring h = hint_text(hint, c.f12_hint, c.speed);
    if (columns(a) + columns(b) <= description_room(h, width)) return laid_out(a, b, h, width);
  }
  const std::wstring a = drive_text(drives.plain_a, false), b = drive_text(drives.plain_b, false);
  const std::wstring h = hint_text(hint, false, false);
  const size_t room = description_room(h, width);
  const size_t a_width =
      std::min(columns(a), std::max(room / 2, room - std::min(room, columns(b))));
  return laid_out(keep_ends(a, a_width), keep_ends(b, room - a_width), h, width);
}

std::wstring status_line_with_notice(const std::string& notice, uint8_t drive,
                                     const DriveDescriptions& drives, const StatusHint& hint,
                                     size_t width) {
  const std::wstring text = widen(notice);
  const std::wstring label = L"   " + std::wstring(1, wchar_t('A' + drive)) + L": ";
  const pc::DriveDescription& named = drive == 0 ? drives.named_a : drives.named_b;
  const pc::DriveDescription& plain = drive == 0 ? drives.plain_a : drives.plain_b;
  // Raw images are named as the line without the notice names them.
  const bool raw_named =
      columns(drive_text(drives.named_a, true)) + columns(drive_text(drives.named_b, true)) <=
      description_room(hint_text(hint, true, true), width);
  // A space before the notice and one before the hint.
  const auto room_beside = [&](const std::wstring& h) {
    const size_t taken = 2 + columns(label) + columns(h);
    return width > taken ? width - taken : 0;
  };
  const auto fill = [&](const std::wstring& left, const std::wstring& h) {
    std::wstring line = L' ' + left;
    const size_t used = columns(line) + columns(h);
    if (used < width) line.append(width - used, L' ');
    return line + h;
  };
  // From the richest line to the barest whose notice and name are whole.
  for (const Choice& c : CHOICES) {
    if (c.raw_named && !raw_named) continue;
    const std::wstring d = drive_text(c.raw_named ? named : plain, c.notes);
    const std::wstring h = hint_text(hint, c.f12_hint, c.speed);
    if (columns(text) + columns(d) <= room_beside(h)) return fill(text + label + d, h);
  }
  const std::wstring d = drive_text(plain, false);
  const std::wstring h = hint_text(hint, false, false);
  const size_t room = room_beside(h);
  const size_t notice_width =
      std::min(columns(text), std::max(room / 2, room - std::min(room, columns(d))));
  // A notice reads from its start: its end goes where it does not fit.
  const std::wstring shown = columns(text) <= notice_width || notice_width == 0
                                 ? text
                                 : std::wstring(head_within(text, notice_width - 1)) + L'\u2026';
  return fill(shown + label + keep_ends(d, room - notice_width), h);
}

}  // namespace frontend

#include "frontend/status_line.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <sstream>

namespace frontend {

namespace {

constexpr const wchar_t* F12_HINT = L"F12 diskettes ";
constexpr const wchar_t* F12_REFUSED = L"F12: drive busy ";
constexpr const wchar_t* A_LABEL = L" A: ";
constexpr const wchar_t* B_LABEL = L"   B: ";

// The characters left for the two descriptions, a space kept before the hint.
size_t description_room(const std::wstring& hint, size_t width) {
  return width - hint.size() - std::wcslen(A_LABEL) - std::wcslen(B_LABEL) - 1;
}

}  // namespace

std::wstring widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  if (n == size_t(-1)) {
    wide.clear();
    for (char c : text) wide += wchar_t(static_cast<unsigned char>(c));
    return wide;
  }
  wide.resize(n);
  return wide;
}

std::wstring keep_end(const std::wstring& text, size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return L'\u2026' + text.substr(text.size() - (width - 1));
}

std::vector<std::wstring> wrap_words(const std::wstring& text, size_t width) {
  std::vector<std::wstring> lines(1);
  if (width == 0) return lines;
  std::wistringstream words(text);
  for (std::wstring word; words >> word;) {
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += L' ' + word;
      continue;
    }
    if (!lines.back().empty()) lines.emplace_back();
    for (; word.size() > width; word.erase(0, width)) {
      lines.back() = word.substr(0, width);
      lines.emplace_back();
    }
    lines.back() = word;
  }
  return lines;
}

std::wstring status_hint(pc::DriveSpeed speed, bool f12_refused) {
  std::wstring hint;
  if (speed != pc::DEFAULT_DRIVE_SPEED) hint = widen(pc::drive_speed_name(speed)) + L" drives  ";
  return hint + (f12_refused ? F12_REFUSED : F12_HINT);
}

std::wstring status_line(const std::string& a, const std::string& b, const std::wstring& hint,
                         size_t width) {
  const std::wstring a_text = widen(a), b_text = widen(b);
  const size_t room = description_room(hint, width);
  const size_t a_width =
      std::min(a_text.size(), std::max(room / 2, room - std::min(room, b_text.size())));
  std::wstring line =
      A_LABEL + keep_end(a_text, a_width) + B_LABEL + keep_end(b_text, room - a_width);
  line.resize(width - hint.size(), L' ');
  return line + hint;
}

std::wstring status_line(const DriveDescriptions& drives, const std::wstring& hint, size_t width) {
  if (widen(drives.named_a).size() + widen(drives.named_b).size() <= description_room(hint, width))
    return status_line(drives.named_a, drives.named_b, hint, width);
  return status_line(drives.plain_a, drives.plain_b, hint, width);
}

std::wstring status_line_with_notice(const std::string& notice, char letter,
                                     const std::string& description, const std::wstring& hint,
                                     size_t width) {
  const std::wstring label = L"   " + std::wstring(1, wchar_t(letter)) + L": ";
  const size_t room = width - hint.size() - label.size() - 2;  // a space at each end
  const std::wstring notice_text = widen(notice), drive_text = widen(description);
  const size_t notice_width =
      std::min(notice_text.size(), std::max(room / 2, room - std::min(room, drive_text.size())));
  // A notice reads from its start: its end goes where it does not fit.
  std::wstring shown_notice = notice_text;
  if (shown_notice.size() > notice_width && notice_width > 0)
    shown_notice = shown_notice.substr(0, notice_width - 1) + L'\u2026';
  std::wstring line = L' ' + shown_notice + label + keep_end(drive_text, room - notice_width);
  line.resize(width - hint.size(), L' ');
  return line + hint;
}

}  // namespace frontend

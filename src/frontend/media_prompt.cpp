/*
 * Holds the state of the F12 prompt. press moves from choosing a drive to editing the file name,
 * and rows draws the current state for a given width. A reason set by refuse takes over both: the
 * next key only clears it, and rows shows the wrapped reason instead of the prompt.
 */
#include "frontend/media_prompt.h"

#include "frontend/status_line.h"
#include "pc/cp437.h"

namespace frontend {

namespace {

constexpr uint16_t CTRL_U = 0x15;  // clears the line, as in a shell

// Removes the last UTF-8 character of `text`.
void drop_last_character(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

MediaPrompt::Action MediaPrompt::press(const Key& pressed) {
  // Esc and F12 close the prompt in any state, even while a refusal shows.
  if (pressed.code == key::ESCAPE || pressed.code == key::F12) return Action::Close;
  if (!refusal_.empty()) {
    // The key that clears a refusal does nothing else.
    refusal_.clear();
  } else if (drive_ < 0) {
    // While no drive is chosen, every other key is ignored.
    if (pressed.code == 'a' || pressed.code == 'A') drive_ = 0;
    if (pressed.code == 'b' || pressed.code == 'B') drive_ = 1;
  } else if (pressed.code == key::ENTER) {
    // Enter on an empty name ejects rather than inserts.
    return name_.empty() ? Action::Eject : Action::Insert;
  } else if (pressed.code == key::BACKSPACE) {
    drop_last_character(name_);
  } else if (pressed.code == CTRL_U) {
    name_.clear();
  } else if (pressed.character) {
    cp437::append_utf8(name_, pressed.character);
  }
  return Action::None;
}

void MediaPrompt::refuse(const std::string& reason) { refusal_ = reason; }

MediaPrompt::Rows MediaPrompt::rows(size_t width) const {
  if (!refusal_.empty()) {
    // A space's margin on either side of every line.
    const std::wstring hint = L"(a key goes on)";
    std::vector<std::wstring> lines = wrap_words(widen(refusal_), width - 2);
    // The hint joins the last line, two spaces after it, when it fits. At width 40, a last line of
    // 20 columns gives 20 + 2 + 15 = 37 ≤ 38, so the hint stays on that line.
    if (columns(lines.back()) + 2 + columns(hint) <= width - 2)
      lines.back() += L"  " + hint;
    else
      lines.push_back(hint);
    for (std::wstring& line : lines) line.insert(0, 1, L' ');
    return {lines, -1};
  }
  const std::string label =
      drive_ < 0
          ? std::string(" Change the diskette in drive A or B?  (Esc: neither) ")
          : std::string(" ") + char('A' + drive_) + ": image file (empty: eject, Esc: cancel)> ";
  std::wstring text = keep_end(widen(label), width - 1);
  // The name gets only the columns the label leaves of width minus one, so a long name keeps its
  // end, where the typing happens.
  text += keep_end(widen(name_), width - 1 - columns(text));
  // The cursor goes in the column right after the text.
  return {{text}, int(columns(text))};
}

}  // namespace frontend

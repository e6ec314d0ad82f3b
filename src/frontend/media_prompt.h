// The prompt F12 opens on the status row: it asks for the drive, then for
// the image file to put into it (as -a and -b take it); an empty line
// ejects. A refused image is explained, whole, on that row and as many rows
// above it as the reason needs, until the next key; the file name can then
// be mended. Keys go in, actions come out, and the caller carries them out
// and draws rows(). Pure: no curses here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/key_decoder.h"

namespace frontend {

class MediaPrompt {
 public:
  enum class Action {
    None,    // draw the row again and wait for the next key
    Insert,  // put file_name() into drive(), then close, or refuse() it
    Eject,   // empty drive(), then close
    Close,   // cancelled
  };
  Action press(const Key& pressed);
  // The drive would not take the image: `reason` shows until the next key.
  void refuse(const std::string& reason);

  int drive() const { return drive_; }  // 0 A:, 1 B:; -1 while asking
  // UTF-8, as typed: any name the host can hold.
  const std::string& file_name() const { return name_; }

  struct Rows {
    // Top to bottom, the last on the prompt's row; each at most the width
    // of a row, padded by the caller.
    std::vector<std::wstring> lines;
    int cursor;  // the cursor's column on the last line, or -1 to hide it
  };
  Rows rows(size_t width) const;

 private:
  int drive_ = -1;
  std::string name_;
  std::string refusal_;
};

}  // namespace frontend

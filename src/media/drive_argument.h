// What the person gives a drive (-a, -b, the F12 prompt), as the drive
// takes it:
//   PATH       an image file, or a blank diskette when nothing is there yet
//   PATH:ro    the same, write-protected
//   TYPE:PATH  an image of libdsk's type TYPE ("imd:old.dat"), also with
//              :ro and for an autoloader, where its content or name does
//              not tell
//   /dev/fd0   a real diskette drive (see media/medium.h)
//   PATTERN    a name with one printf-style number ("copies/copy-%02d.img",
//              %% for a % sign): an autoloader's numbered blanks
#pragma once

#include <optional>
#include <string>

namespace media {

// A file name with a number in it.
struct NumberedName {
  std::string prefix, suffix;
  int width = 0;
  bool zero_padded = false;
  std::string with(int number) const;
};

struct DriveArgument {
  std::string path;                      // when not an autoloader
  std::optional<NumberedName> numbered;  // an autoloader's pattern
  std::string type;                      // libdsk's image type, or empty
  bool read_only = false;
};
// false and the reason when `text` is not of one of the forms above.
bool parse_drive_argument(const std::string& text, DriveArgument& spec, std::string& error);

}  // namespace media

/*
 * Parses a drive argument in three steps. It strips a trailing :ro, then a leading type only when
 * libdsk knows that type, then scans the rest for at most one %d-style number. A name with a
 * number becomes a NumberedName and any other name a plain path; NumberedName::with puts a number
 * back in its place.
 */
#include "media/drive_argument.h"

#include <cctype>
#include <cstring>

#include "media/image_format.h"

namespace media {

namespace {

constexpr const char* READ_ONLY_SUFFIX = ":ro";
constexpr int MAX_WIDTH = 9;

bool refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

}  // namespace

std::string NumberedName::with(int number) const {
  std::string digits = std::to_string(number);
  // A number longer than width is kept whole, so %02d with 123 gives 123.
  if (int(digits.size()) < width)
    digits.insert(0, size_t(width) - digits.size(), zero_padded ? '0' : ' ');
  return prefix + digits + suffix;
}

bool parse_drive_argument(const std::string& text, DriveArgument& spec, std::string& error) {
  DriveArgument parsed;
  std::string body = text;
  if (body.ends_with(READ_ONLY_SUFFIX)) {
    parsed.read_only = true;
    body.resize(body.size() - std::strlen(READ_ONLY_SUFFIX));
  }
  // An unknown prefix stays part of the path, so a file name with a colon in it is still a file.
  if (const size_t colon = body.find(':'); colon != std::string::npos) {
    const std::string type = body.substr(0, colon);
    if (archive_type_known(type)) {
      parsed.type = type;
      body.erase(0, colon + 1);
    }
  }
  if (body.empty()) return refuse(error, "no image file named");

  std::string literal;
  NumberedName numbered;
  bool has_number = false;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '%') {
      literal += body[i];
      continue;
    }
    if (i + 1 < body.size() && body[i + 1] == '%') {
      literal += '%';
      ++i;
      continue;
    }
    // %d, %3d or %03d
    size_t j = i + 1;
    const bool zero = j < body.size() && body[j] == '0';
    if (zero) ++j;
    int width = 0;
    // Digits stop being taken once width passes 9, so %10d reaches 10 and is refused below.
    while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j])) &&
           width <= MAX_WIDTH)
      width = width * 10 + (body[j++] - '0');
    if (j >= body.size() || body[j] != 'd' || width > MAX_WIDTH)
      return refuse(error, text +
                               ": a number in a file name is written %d or %02d "
                               "(%% for a % sign)");
    if (has_number) return refuse(error, text + ": a numbered name takes only one number");
    has_number = true;
    // For copy-%02d.img the prefix is copy-, the width is 2 with zero padding, and the suffix
    // becomes .img.
    numbered.prefix = literal;
    numbered.width = width;
    numbered.zero_padded = zero;
    literal.clear();
    i = j;
  }
  if (has_number) {
    if (parsed.read_only)
      return refuse(error, text + ": numbered blanks are there to be written, not read-only");
    numbered.suffix = literal;
    parsed.numbered = numbered;
  } else {
    parsed.path = literal;
  }
  // spec is left untouched on every refusal.
  spec = parsed;
  return true;
}

}  // namespace media

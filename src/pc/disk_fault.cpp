/*
 * Parses the text form of an injected diskette fault and applies one drive's faults to each call.
 * parse_disk_fault splits the text on colons and reads the drive, cylinder and head from fixed
 * places. It then takes an optional sector, told apart from the operation by whether the field
 * starts with a digit, followed by an optional hex status and an optional count, and fills the
 * caller's DiskFault only when every field is valid. DiskFaults::strike scans the faults in the
 * order they were added, spends one use of the first that matches, and erases it when its count
 * runs out.
 */
#include "pc/disk_fault.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pc {

namespace {

// Accepted ranges of the text form: cylinders 0 to 79, heads 0 to 1, sectors 1 to 255 and counts
// up to one million.
constexpr int MAX_CYLINDER = 79;
constexpr int MAX_HEAD = 1;
constexpr int MAX_SECTOR = 255;
constexpr int MAX_COUNT = 1'000'000;

// Always yields at least one part: an empty text gives one empty part, and "a::" gives three
// parts, two of them empty.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// from_chars must consume the whole text, so "12x" and "" fail, as does a value outside low to
// high or too big for an int; for example, "1f" in base 16 gives 31.
bool parse_number(const std::string& text, int base, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && ec == std::errc() && p == end && value >= low && value <= high;
}

// Matching ignores case because the text is lowered first, so "READ" and "Read" both give
// DiskOperation::Read.
bool parse_operation(std::string text, DiskOperation& operation) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  static const std::pair<const char*, DiskOperation> NAMES[] = {{"read", DiskOperation::Read},
                                                                {"write", DiskOperation::Write},
                                                                {"verify", DiskOperation::Verify},
                                                                {"format", DiskOperation::Format},
                                                                {"any", DiskOperation::Any}};
  for (const auto& [name, op] : NAMES) {
    if (text == name) {
      operation = op;
      return true;
    }
  }
  return false;
}

// Stores the reason and returns false, so a caller can reject and return in one statement.
bool fail(std::string& error, const char* reason) {
  error = reason;
  return false;
}

}  // namespace

bool parse_disk_fault(const std::string& text, DiskFault& fault, std::string& error) {
  const std::vector<std::string> f = split(text, ':');
  // Drive, cylinder, head and operation are required, which makes four fields the least; sector,
  // status and count add at most three more.
  if (f.size() < 4 || f.size() > 7)
    return fail(error, "expected DRIVE:CYLINDER:HEAD[:SECTOR]:OPERATION[:STATUS[:COUNT]]");
  DiskFault parsed;
  if (f[0] == "a" || f[0] == "A")
    parsed.drive = 0;
  else if (f[0] == "b" || f[0] == "B")
    parsed.drive = 1;
  else
    return fail(error, "the drive is a or b");
  int value = 0;
  if (!parse_number(f[1], 10, 0, MAX_CYLINDER, value))
    return fail(error, "the cylinder is a number from 0 to 79");
  parsed.cylinder = uint8_t(value);
  if (!parse_number(f[2], 10, 0, MAX_HEAD, value)) return fail(error, "the head is 0 or 1");
  parsed.head = uint8_t(value);

  size_t next = 3;
  // A field starting with a digit is a sector, anything else must be the operation: "a:3:0:5:read"
  // names sector 5, while "a:3:0:read" leaves sector 0, the whole track.
  if (!f[next].empty() && std::isdigit(static_cast<unsigned char>(f[next][0]))) {
    if (!parse_number(f[next], 10, 1, MAX_SECTOR, value))
      return fail(error, "the sector is a number from 1 to 255");
    parsed.sector = uint8_t(value);
    ++next;
  }
  // Once a sector is taken, a four-field text has nothing left for the operation, so "a:3:0:5"
  // fails here.
  if (next >= f.size() || !parse_operation(f[next], parsed.operation))
    return fail(error, "the operation is read, write, verify, format or any");
  ++next;
  if (next < f.size()) {
    // The status is read as hex: "10" is 10h and "4" is 04h. Zero is refused because strike
    // returns 0 to mean no fault.
    if (!parse_number(f[next], 16, 1, 0xFF, value))
      return fail(error, "the status is a BIOS status in hex, from 01 to FF");
    parsed.status = uint8_t(value);
    ++next;
  }
  // Fields are positional, so a count can only follow a status: "a:3:0:read:10:2" fails two calls
  // with status 10h.
  if (next < f.size()) {
    if (!parse_number(f[next], 10, 1, MAX_COUNT, value))
      return fail(error, "the count is a number of times from 1 to 1000000");
    parsed.count = value;
    ++next;
  }
  if (next != f.size()) return fail(error, "too many fields");
  // The caller's fault is assigned only after every field has been accepted.
  fault = parsed;
  return true;
}

// A fault matches on its track and its operation, or Any. When it names a sector, the call's range
// must contain that sector: sector 5 strikes a read of 3 to 6 but not one of 1 to 4.
uint8_t DiskFaults::strike(uint8_t cylinder, uint8_t head, int first, int last,
                           DiskOperation operation) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->cylinder != cylinder || it->head != head) continue;
    if (it->operation != DiskOperation::Any && it->operation != operation) continue;
    if (it->sector != 0 && (it->sector < first || it->sector > last)) continue;
    const uint8_t status = it->status;
    // ALWAYS faults are never used up, while a counted fault is erased when its count reaches
    // zero. The status is copied before the erase and the loop returns at once, so the invalidated
    // iterator is never used.
    if (it->count != DiskFault::ALWAYS && --it->count == 0) faults_.erase(it);
    return status;
  }
  // 0 means no fault struck this call.
  return 0;
}

}  // namespace pc

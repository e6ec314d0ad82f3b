#include "pc/diskette_drive.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "pc/block_floppy.h"
#include "pc/disk_image.h"
#include "pc/floppy_device.h"
#include "pc/image_format.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr const char* READ_ONLY_SUFFIX = ":ro";
constexpr int MAX_WIDTH = 9;
constexpr int LAST_NUMBER = 999'999;  // an autoloader that gets this far is empty
constexpr uint8_t LAST_CYLINDER = DRIVE_CYLINDERS - 1;

bool refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// A real drive: through libdsk's floppy driver where the kernel lets it
// send the controller's commands itself (FDRAWCMD), else through the
// block device, which every kernel's driver offers.
std::unique_ptr<DiskMedium> open_drive(const std::string& path, bool read_only,
                                       std::string& error) {
  if (raw_commands(path) == RawCommands::Available)
    return FloppyDevice::open(path, read_only, error);
  return BlockFloppy::open(path, read_only, error);
}

}  // namespace

std::string NumberedName::with(int number) const {
  std::string digits = std::to_string(number);
  if (int(digits.size()) < width)
    digits.insert(0, size_t(width) - digits.size(), zero_padded ? '0' : ' ');
  return prefix + digits + suffix;
}

bool parse_disk_spec(const std::string& text, DiskSpec& spec, std::string& error) {
  DiskSpec parsed;
  std::string body = text;
  if (body.ends_with(READ_ONLY_SUFFIX)) {
    parsed.read_only = true;
    body.resize(body.size() - std::strlen(READ_ONLY_SUFFIX));
  }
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
    while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j])) &&
           width <= MAX_WIDTH)
      width = width * 10 + (body[j++] - '0');
    if (j >= body.size() || body[j] != 'd' || width > MAX_WIDTH)
      return refuse(error, text +
                               ": a number in a file name is written %d or %02d "
                               "(%% for a % sign)");
    if (has_number) return refuse(error, text + ": a numbered name takes only one number");
    has_number = true;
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
  spec = parsed;
  return true;
}

bool DisketteDrive::claim_blank(int from, std::string& error) {
  for (int n = from; n <= LAST_NUMBER; ++n) {
    bool taken = false;
    if (std::unique_ptr<DiskImage> blank =
            DiskImage::claim(autoloader_->with(n), type_, taken, error)) {
      image_ = std::move(blank);
      number_ = n;
      return true;
    }
    if (!taken) return false;
  }
  return refuse(error, autoloader_->with(from) + " and every number after it are taken");
}

bool DisketteDrive::insert(const DiskSpec& spec, std::string& error) {
  DisketteDrive loaded;
  loaded.faults_ = faults_;
  if (spec.numbered) {
    loaded.autoloader_ = spec.numbered;
    loaded.type_ = spec.type;
    if (!loaded.claim_blank(1, error)) return false;
  } else if (device_path(spec.path)) {
    loaded.image_ = open_drive(spec.path, spec.read_only, error);
    if (!loaded.image_) return false;
  } else {
    loaded.image_ = DiskImage::open(spec.path, spec.type, spec.read_only, error);
    if (!loaded.image_) return false;
  }
  *this = std::move(loaded);
  return true;
}

void DisketteDrive::motor_stopped() {
  if (image_) image_->end_unfinished_copy();
}

void DisketteDrive::eject() {
  image_.reset();
  autoloader_.reset();
  type_.clear();
  number_ = 0;
  source_ = changed_ = false;
}

std::string DriveDescription::text() const {
  if (name.empty()) return notes;
  return notes.empty() ? name : name + " [" + notes + "]";
}

DriveDescription DisketteDrive::describe(bool name_raw) const {
  if (!image_) return {"", "empty"};
  std::string notes;
  auto note = [&notes](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
  if (image_->readable() && (name_raw || image_->format_name() != RAW_FORMAT_NAME))
    note(image_->format_name());
  if (autoloader_) note("auto " + std::to_string(number_));
  if (!image_->readable()) {
    note("not an image");
  } else {
    if (image_->blank()) note("blank");
    if (source_) note("src");
    if (image_->write_protected() || source_) note("ro");
  }
  return {fs::path(image_->path()).filename().string(), notes};
}

uint8_t DisketteDrive::begin(DiskOperation operation, uint8_t cylinder, uint8_t head, int first,
                             int last) {
  if (!image_) return DISK_NOT_READY;
  if (image_->refresh()) {
    source_ = false;
    changed_ = true;
  }
  if (!image_->readable()) return DISK_NOT_READY;
  if (changed_) {
    if (cylinder != 0) return DISK_MEDIA_CHANGED;
    changed_ = false;
  }
  if (const uint8_t status = faults_.strike(cylinder, head, first, last, operation)) return status;
  const bool writes = operation == DiskOperation::Write || operation == DiskOperation::Format;
  if (writes && (image_->write_protected() || source_)) return DISK_WRITE_PROTECTED;
  if (!image_->has_track(cylinder, head)) return DISK_SECTOR_NOT_FOUND;
  return DISK_OK;
}

// A read is no part of a copy: one whose last write failed has been given
// up.
uint8_t DisketteDrive::read(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                            uint8_t* buffer) {
  if (writing_failed_) motor_stopped();
  if (const uint8_t status = begin(DiskOperation::Read, cylinder, head, sector, sector + count - 1))
    return status;
  const uint8_t status = image_->read(cylinder, head, sector, count, buffer);
  if (status == DISK_OK && cylinder == LAST_CYLINDER) source_ = true;
  return status;
}

uint8_t DisketteDrive::write(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                             const uint8_t* buffer) {
  uint8_t status = begin(DiskOperation::Write, cylinder, head, sector, sector + count - 1);
  if (status == DISK_OK) status = image_->write(cylinder, head, sector, count, buffer);
  return wrote(status);
}

uint8_t DisketteDrive::wrote(uint8_t status) {
  writing_failed_ = status != DISK_OK;
  return status;
}

// A verify reads the sectors back from what the copy wrote; the last
// track's puts the copy under its name, and an autoloader then brings in
// the next blank.
uint8_t DisketteDrive::verify(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count) {
  if (const uint8_t status =
          begin(DiskOperation::Verify, cylinder, head, sector, sector + count - 1))
    return wrote(status);
  bool finished = false;
  const uint8_t status = image_->verify(cylinder, head, sector, count, finished);
  if (finished && autoloader_) {
    std::string error;
    if (!claim_blank(number_ + 1, error)) image_.reset();  // the hopper is empty
    source_ = changed_ = false;
  }
  return wrote(status);
}

uint8_t DisketteDrive::format(uint8_t head, uint8_t cylinder,
                              const std::vector<AddressField>& fields) {
  int first = 0xFF, last = 0;
  for (const AddressField& f : fields) {
    first = std::min<int>(first, f.sector);
    last = std::max<int>(last, f.sector);
  }
  uint8_t status = begin(DiskOperation::Format, cylinder, head, first, last);
  if (status == DISK_OK) status = image_->format(cylinder, head, fields);
  return wrote(status);
}

}  // namespace pc

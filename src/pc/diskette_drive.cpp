/*
 * Models one diskette drive: what it holds, the checks that each int 13h call passes before the
 * medium serves it, and an autoloader that claims numbered blank files. Every operation goes
 * through begin, which in order notices a replaced file, applies the changed-diskette rule,
 * strikes injected faults, enforces write protection and checks that the track exists. Writes,
 * verifies and formats record through wrote whether they failed; a later read then ends the
 * unfinished copy.
 */
#include "pc/diskette_drive.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "media/disk_image.h"
#include "media/medium.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr int LAST_NUMBER = 999'999;  // an autoloader that gets this far is empty
constexpr uint8_t LAST_CYLINDER = media::DRIVE_CYLINDERS - 1;

bool refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

}  // namespace

// Numbers are tried from `from` upwards, and a number whose file is taken is skipped. Any other
// failure stops the search with claim's error.
bool DisketteDrive::claim_blank(int from, std::string& error) {
  for (int n = from; n <= LAST_NUMBER; ++n) {
    bool taken = false;
    if (std::unique_ptr<media::DiskImage> blank =
            media::DiskImage::claim(autoloader_->with(n), type_, taken, error)) {
      image_ = std::move(blank);
      number_ = n;
      return true;
    }
    if (!taken) return false;
  }
  return refuse(error, autoloader_->with(from) + " and every number after it are taken");
}

bool DisketteDrive::insert(const media::DriveArgument& spec, std::string& error) {
  // The new state is built in a local drive and moved in only on success, so a refused insert
  // leaves this drive as it was. Injected faults carry over.
  DisketteDrive loaded;
  loaded.faults_ = faults_;
  if (spec.numbered) {
    loaded.autoloader_ = spec.numbered;
    loaded.type_ = spec.type;
    if (!loaded.claim_blank(1, error)) return false;
  } else {
    loaded.image_ = media::open_medium(spec.path, spec.type, spec.read_only, error);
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
  // A raw image's format is named only when asked for, and an unreadable file gets no format note.
  if (image_->readable() && (name_raw || image_->format_name() != media::RAW_FORMAT_NAME))
    note(image_->format_name());
  if (autoloader_) note("auto " + std::to_string(number_));
  if (!image_->readable()) {
    note("not an image");
  } else {
    if (image_->blank()) note("blank");
    if (source_) note("src");
    // A source diskette shows as write-protected even when its file is writable.
    if (image_->write_protected() || source_) note("ro");
  }
  return {fs::path(image_->path()).filename().string(), notes};
}

uint8_t DisketteDrive::begin(DiskOperation operation, uint8_t cylinder, uint8_t head, int first,
                             int last) {
  if (!image_) return media::DISK_NOT_READY;
  // When refresh reports a change, the source mark is dropped and the diskette counts as changed
  // until cylinder 0 is asked for.
  if (image_->refresh()) {
    source_ = false;
    changed_ = true;
  }
  if (!image_->readable()) return media::DISK_NOT_READY;
  if (changed_) {
    // For example, after a replacement a read of cylinder 5 gets 06h and the flag stays set; a
    // read of cylinder 0 clears it and goes on.
    if (cylinder != 0) return media::DISK_MEDIA_CHANGED;
    changed_ = false;
  }
  // Faults strike before the protection and track checks, so an injected error shows even on a
  // protected or missing track.
  if (const uint8_t status = faults_.strike(cylinder, head, first, last, operation)) return status;
  const bool writes = operation == DiskOperation::Write || operation == DiskOperation::Format;
  if (writes && (image_->write_protected() || source_)) return media::DISK_WRITE_PROTECTED;
  if (!image_->has_track(cylinder, head)) return media::DISK_SECTOR_NOT_FOUND;
  return media::DISK_OK;
}

// A read is no part of a copy: one whose last write failed has been given
// up.
uint8_t DisketteDrive::read(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                            uint8_t* buffer) {
  if (writing_failed_) motor_stopped();
  // The range is inclusive: sector 3 with count 4 covers sectors 3 to 6.
  if (const uint8_t status = begin(DiskOperation::Read, cylinder, head, sector, sector + count - 1))
    return status;
  const uint8_t status = image_->read(cylinder, head, sector, count, buffer);
  // Only a successful read of the last cylinder makes this diskette the source.
  if (status == media::DISK_OK && cylinder == LAST_CYLINDER) source_ = true;
  return status;
}

uint8_t DisketteDrive::write(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                             const uint8_t* buffer) {
  uint8_t status = begin(DiskOperation::Write, cylinder, head, sector, sector + count - 1);
  if (status == media::DISK_OK) status = image_->write(cylinder, head, sector, count, buffer);
  return wrote(status);
}

uint8_t DisketteDrive::wrote(uint8_t status) {
  writing_failed_ = status != media::DISK_OK;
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
    // When no next blank can be claimed, the drive becomes empty.
    if (!claim_blank(number_ + 1, error)) image_.reset();  // the hopper is empty
    source_ = changed_ = false;
  }
  return wrote(status);
}

uint8_t DisketteDrive::format(uint8_t head, uint8_t cylinder,
                              const std::vector<media::AddressField>& fields) {
  // The range spans the lowest and highest sector numbers among the fields. With no fields, first
  // stays 255 and last stays 0.
  int first = 0xFF, last = 0;
  for (const media::AddressField& f : fields) {
    first = std::min<int>(first, f.sector);
    last = std::max<int>(last, f.sector);
  }
  uint8_t status = begin(DiskOperation::Format, cylinder, head, first, last);
  if (status == media::DISK_OK) status = image_->format(cylinder, head, fields);
  return wrote(status);
}

}  // namespace pc

// A diskette kept in a raw image file, the way people keep diskettes
// (".img", ".ima"): the sectors in order of cylinder, head and sector, the
// geometry following from the size.
//
// The diskette lives in memory; the file follows it. Each change of a track
// is written through to its place in the file, and the data reach the disk
// before a write of the last cylinder returns. The file always stays a
// standard raw image: of the format named by the media byte of the first
// FAT when it is one of the four 5¼-inch formats, else of the geometry it
// already has, else (a blank's first write) 360K. So an 8-sector format
// written on 9-sector tracks is saved as the 8-sector image, and a copy that
// stops half way still leaves a file of a standard size. A file is never
// touched unless the diskette is written or formatted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/diskette_medium.h"

namespace pc {

constexpr uint8_t DRIVE_CYLINDERS = 40;  // a 5¼-inch double-density drive; blanks have as many

constexpr DiskGeometry GEOMETRY_160K{40, 1, 8};
constexpr DiskGeometry GEOMETRY_180K{40, 1, 9};
constexpr DiskGeometry GEOMETRY_320K{40, 2, 8};
constexpr DiskGeometry GEOMETRY_360K{40, 2, 9};

// The geometry of a raw image of `bytes` bytes: 160K, 180K, 320K, 360K,
// 720K, 1.2M or 1.44M.
std::optional<DiskGeometry> geometry_of_size(uintmax_t bytes);
// The 5¼-inch format a FAT media byte names: FFh 320K, FEh 160K, FDh 360K, FCh 180K.
std::optional<DiskGeometry> geometry_of_media_byte(uint8_t media);

class DiskImage {
 public:
  // The diskette in the file at `path`, or a blank one when nothing is
  // there (its folder must exist). Write-protected when `read_only`, or
  // when the file (for a blank, the folder) cannot be written. Null and
  // the reason when the path is not a diskette image.
  static std::unique_ptr<DiskImage> open(const std::string& path, bool read_only,
                                         std::string& error);
  ~DiskImage();
  DiskImage(const DiskImage&) = delete;
  DiskImage& operator=(const DiskImage&) = delete;

  Diskette& medium() { return medium_; }
  const Diskette& medium() const { return medium_; }
  const std::string& path() const { return path_; }
  bool write_protected() const { return write_protected_; }
  // A blank whose file does not exist yet.
  bool blank() const { return fd_ < 0; }

  // Brings the file up to date after track (cylinder, head) of the medium
  // changed, creating the file on the first change; data written to the
  // last track is on the disk when this returns (`written` false: the track
  // was only formatted). false when the host refused (disk full, I/O
  // error): the file may then lag behind.
  bool save_track(uint8_t cylinder, uint8_t head, bool written);

 private:
  DiskImage(std::string path, Diskette medium, int fd, std::optional<DiskGeometry> geometry,
            bool write_protected);
  DiskGeometry target_geometry() const;
  bool create(const DiskGeometry& geometry);
  bool rewrite(const DiskGeometry& geometry);
  bool sync();

  std::string path_;
  Diskette medium_;
  int fd_;                                // -1 while the file does not exist
  std::optional<DiskGeometry> geometry_;  // of the file, while it exists
  bool write_protected_;
  bool unsynced_ = false;
};

}  // namespace pc

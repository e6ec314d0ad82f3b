// How a diskette is kept in an image file: read into memory whole when the
// file is loaded, and written back as a copy in progress into a temporary
// file (media/disk_image.h keeps the temporary and puts it under the image's
// name). A raw image takes each track as it is written; an archive is
// built whole from the medium once the copy is complete.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/diskette_tracks.h"

namespace media {

class ImageFormat {
 public:
  virtual ~ImageFormat() = default;

  // "raw", "IMD", "TD0", ...
  virtual std::string name() const = 0;
  // false for formats that can be read but not written.
  virtual bool writable() const = 0;

  // Reads the image in the open file `fd` (described by `file`) into
  // `medium`: the geometry of the image, or nothing and the reason.
  virtual std::optional<DiskGeometry> read(int fd, const struct stat& file, const std::string& path,
                                           Diskette& medium, std::string& error) = 0;

  // The copy in `fd` is to be an image of `geometry` from now on.
  virtual bool begin(int fd, const DiskGeometry& geometry) = 0;
  // Track (cylinder, head) of `medium` changed.
  virtual bool store(int fd, const DiskGeometry& geometry, const Diskette& medium, uint8_t cylinder,
                     uint8_t head) = 0;
  // Whether sectors `first` on of the track read back from the copy as
  // `medium` holds them.
  virtual bool holds(int fd, const DiskGeometry& geometry, const Diskette& medium, uint8_t cylinder,
                     uint8_t head, uint8_t first, uint8_t count) = 0;
  // Every track is written: the copy is made final in `fd` and checked.
  virtual bool complete(int fd, const DiskGeometry& geometry, const Diskette& medium) = 0;
};

constexpr const char* RAW_FORMAT_NAME = "raw";

// Raw sector dumps (".img", ".ima"); the size of the file gives the
// geometry. `guessed` when nothing but libdsk's failure to find another
// format in the file says it is one, which a refusal then says.
std::unique_ptr<ImageFormat> raw_format(bool guessed = false);

// An image in libdsk's format `type` ("imd", "tele", "dsk", ...).
std::unique_ptr<ImageFormat> archive_format(const std::string& type);
// Whether libdsk knows image type `type`.
bool archive_type_known(const std::string& type);
// The format libdsk finds in the open file `fd`: an archive format that
// reads it with the worker that found it, or the raw format when libdsk
// takes it for a raw dump; null and the reason when libdsk cannot read it.
std::unique_ptr<ImageFormat> found_format(int fd, std::string& error);
// The archive type a new file at `path` is written in, by its name's
// ending (".imd", ".td0", ".cqm", ".dsk"); nothing for a raw image.
std::optional<std::string> archive_type_for_name(const std::string& path);
// Whether libdsk's `type` is a raw dump, which the raw format reads itself.
bool raw_archive_type(const std::string& type);

}  // namespace media

// An open libdsk driver, closed when it goes; and what every use of libdsk
// needs first.
#pragma once

// clang-format off
#include <cstddef>  // libdsk.h uses size_t without including it
#include <libdsk.h>
// clang-format on

#include <string>

namespace media {

class LibdskHandle {
 public:
  LibdskHandle() = default;
  ~LibdskHandle() { close(); }
  LibdskHandle(const LibdskHandle&) = delete;
  LibdskHandle& operator=(const LibdskHandle&) = delete;

  // dsk_open, or dsk_creat when `create`; libdsk's result.
  dsk_err_t open(const std::string& name, const char* type, bool create);
  dsk_err_t close();
  DSK_PDRIVER get() const { return driver_; }

 private:
  DSK_PDRIVER driver_ = nullptr;
};

// A name by which libdsk opens the file already open as `fd` (never the
// path again, which someone may have replaced meanwhile).
std::string name_of_open_file(int fd);

// The geometry libdsk reads and writes a 5¼-inch double-density diskette
// of `cylinders`, `heads` and `sectors` with, 512 bytes a sector from 1.
DSK_GEOMETRY libdsk_geometry(unsigned cylinders, unsigned heads, unsigned sectors);

}  // namespace media

#include "media/libdsk_handle.h"

#include "media/geometry.h"

#ifdef VANTREL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace media {

namespace {

// libdsk tells what it is doing on the terminal unless told otherwise; the
// screen is the program's.
void say_nothing(const char*) {}
void end_nothing() {}

void keep_libdsk_quiet() {
  static const bool quiet = (dsk_reportfunc_set(say_nothing, end_nothing), true);
  (void)quiet;
}

}  // namespace

dsk_err_t LibdskHandle::open(const std::string& name, const char* type, bool create) {
  keep_libdsk_quiet();
  close();
  return create ? dsk_creat(&driver_, name.c_str(), type, nullptr)
                : dsk_open(&driver_, name.c_str(), type, nullptr);
}

dsk_err_t LibdskHandle::close() {
  if (!driver_) return DSK_ERR_OK;
#ifdef VANTREL_LEAK_CHECK
  // libdsk's CopyQM writer keeps the buffer it packed the file in (some
  // 150 KB per CQM copy); the leak checker passes over what a close leaves.
  __lsan::ScopedDisabler libdsk_leaks;
#endif
  return dsk_close(&driver_);
}

std::string name_of_open_file(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

DSK_GEOMETRY libdsk_geometry(unsigned cylinders, unsigned heads, unsigned sectors) {
  DSK_GEOMETRY geometry{};
  dg_stdformat(&geometry, FMT_360K, nullptr, nullptr);
  geometry.dg_cylinders = cylinders;
  geometry.dg_heads = heads;
  geometry.dg_sectors = sectors;
  geometry.dg_secsize = SECTOR_BYTES;
  return geometry;
}

}  // namespace media

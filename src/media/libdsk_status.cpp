#include "media/libdsk_status.h"

// clang-format off
#include <cstddef>  // libdsk.h uses size_t without including it
#include <libdsk.h>
// clang-format on

#include "media/disk_status.h"

namespace media {

namespace {

constexpr struct {
  dsk_err_t error;
  uint8_t status;
} STATUSES[] = {
    {DSK_ERR_OK, DISK_OK},
    {DSK_ERR_RDONLY, DISK_WRITE_PROTECTED},
    {DSK_ERR_NOADDR, DISK_ADDRESS_MARK_NOT_FOUND},
    {DSK_ERR_NODATA, DISK_SECTOR_NOT_FOUND},
    {DSK_ERR_DATAERR, DISK_CRC_ERROR},
    {DSK_ERR_MISMATCH, DISK_CRC_ERROR},
    {DSK_ERR_SEEKFAIL, DISK_SEEK_FAILURE},
    {DSK_ERR_ECHECK, DISK_SEEK_FAILURE},  // the drive found no track 0
    {DSK_ERR_NOTRDY, DISK_NOT_READY},
    {DSK_ERR_TIMEOUT, DISK_NOT_READY},
    {DSK_ERR_CHANGED, DISK_MEDIA_CHANGED},
};

}  // namespace

uint8_t bios_status_of_libdsk(int error) {
  for (const auto& s : STATUSES)
    if (s.error == error) return s.status;
  return DISK_CONTROLLER_FAILURE;
}

}  // namespace media

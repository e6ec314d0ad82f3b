// libdsk's errors as the int 13h status bytes a PC's BIOS gives for the
// same fault of a drive.
#pragma once

#include <cstdint>

namespace media {

// DSK_ERR_OK is 00h; errors without a drive fault of their own (a host
// error, a driver that cannot do it) are a failed controller, 20h.
uint8_t bios_status_of_libdsk(int error);

}  // namespace media

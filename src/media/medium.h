// What a drive is given, opened: the one place where a real diskette drive
// of the host and an image file part ways.
//
// A path names a drive when it is a block device of the Linux diskette
// driver (major number 2), or a name under /dev that names nothing (so
// that a mistyped drive is refused as a drive). A drive is driven through
// libdsk's floppy driver where the kernel lets it send the controller's
// commands itself (FDRAWCMD, media/floppy_device.h), else through the
// block device, which every kernel's driver offers (media/block_floppy.h).
// Anything else is an image file, or refused as media/disk_image.h says.
#pragma once

#include <memory>
#include <string>

#include "media/disk_medium.h"

namespace media {

// The medium at `path`: an image of libdsk's `type` (or as content and
// name tell, when empty), write-protected when `read_only`. Null and the
// reason when it cannot be one.
std::unique_ptr<DiskMedium> open_medium(const std::string& path, const std::string& type,
                                        bool read_only, std::string& error);

}  // namespace media

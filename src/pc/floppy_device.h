// A real diskette drive of the host (/dev/fd0), through libdsk's Linux
// floppy driver: every read, write, verify and format goes to the
// hardware, and libdsk's errors come back as the status bytes a PC's BIOS
// gives (pc/libdsk_status.h). The drive is taken to be a 5¼-inch
// double-density one of 40 cylinders.
#pragma once

#include <memory>
#include <string>

#include "pc/disk_medium.h"
#include "pc/libdsk_handle.h"

namespace pc {

// Whether `path` names a device rather than an image file.
bool device_path(const std::string& path);

class FloppyDevice : public DiskMedium {
 public:
  // Null and the reason when libdsk cannot open the drive.
  static std::unique_ptr<FloppyDevice> open(const std::string& path, bool read_only,
                                            std::string& error);

  const std::string& path() const override { return path_; }
  std::string format_name() const override { return path_; }
  bool write_protected() const override { return read_only_; }
  bool blank() const override { return false; }
  bool readable() const override { return true; }
  // The controller reports a changed diskette itself (06h).
  bool refresh() override { return false; }
  bool has_track(uint8_t cylinder, uint8_t head) const override;

  uint8_t read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
               uint8_t* buffer) override;
  uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                const uint8_t* buffer) override;
  // Reads the sectors back, as a PC's verify does: their CRCs must be good.
  uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                 bool& finished) override;
  uint8_t format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields) override;

 private:
  FloppyDevice(std::string path, bool read_only);

  std::string path_;
  bool read_only_;
  LibdskHandle drive_;
  DSK_GEOMETRY geometry_;
};

}  // namespace pc

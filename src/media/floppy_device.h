// A real diskette drive of the host (/dev/fd0), through libdsk's Linux
// floppy driver in a confined worker process (media/libdsk_worker.h):
// every read, write, verify and format goes to the hardware, and libdsk's
// errors come back as the status bytes a PC's BIOS gives. A worker that
// fails leaves the drive not ready (80h). The drive is taken to be a
// 5¼-inch double-density one of 40 cylinders.
#pragma once

#include <memory>
#include <string>

#include "media/disk_medium.h"
#include "media/libdsk_worker.h"

namespace media {

class FloppyDevice : public DiskMedium {
 public:
  // Null and the reason when the drive cannot be opened.
  static std::unique_ptr<FloppyDevice> open(const std::string& path, bool read_only,
                                            std::string& error);

  const std::string& path() const override { return path_; }
  std::string format_name() const override { return "libdsk drive"; }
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
  void end_unfinished_copy() override {}

 private:
  FloppyDevice(std::string path, bool read_only);

  std::string path_;
  bool read_only_;
  std::unique_ptr<media::LibdskWorker> drive_;
};

}  // namespace media

// The diskette controller and drives A: and B: behind int 13h and port 3F2h.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// int 13h status codes.
constexpr uint8_t DISK_OK = 0x00;
constexpr uint8_t DISK_BAD_COMMAND = 0x01;
constexpr uint8_t DISK_WRITE_PROTECTED = 0x03;
constexpr uint8_t DISK_SECTOR_NOT_FOUND = 0x04;
constexpr uint8_t DISK_CRC_ERROR = 0x10;
constexpr uint8_t DISK_NOT_READY = 0x80;

class DisketteSystem {
 public:
  uint8_t reset();
  uint8_t read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
               uint8_t* buffer);
  uint8_t write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                const uint8_t* buffer);
  uint8_t verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count);
  // `fields` holds `count` address fields of 4 bytes: cylinder, head, sector, size code.
  uint8_t format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                 const uint8_t* fields);
  // What a drive holds, in a few words for the status line.
  std::string describe(uint8_t drive) const;
  void set_digital_output(uint8_t value) { digital_output_ = value; }
  uint8_t digital_output() const { return digital_output_; }

 private:
  uint8_t digital_output_ = 0x0C;  // controller enabled, DMA on, motors off
};

}  // namespace pc

// The int 13h status bytes a diskette operation ends with, as a PC's BIOS
// gives them; what every medium answers in.
#pragma once

#include <cstdint>

namespace media {

constexpr uint8_t DISK_OK = 0x00;
constexpr uint8_t DISK_BAD_COMMAND = 0x01;
constexpr uint8_t DISK_ADDRESS_MARK_NOT_FOUND = 0x02;
constexpr uint8_t DISK_WRITE_PROTECTED = 0x03;
constexpr uint8_t DISK_SECTOR_NOT_FOUND = 0x04;
constexpr uint8_t DISK_MEDIA_CHANGED = 0x06;
constexpr uint8_t DISK_CRC_ERROR = 0x10;
constexpr uint8_t DISK_CONTROLLER_FAILURE = 0x20;  // also: the image file could not be written
constexpr uint8_t DISK_SEEK_FAILURE = 0x40;
constexpr uint8_t DISK_NOT_READY = 0x80;

}  // namespace media

// The PC's hardware as software sees it: I/O ports and their bits, the video
// segments, the timer, the BIOS data the program reads, and what a BIOS call
// or a port access costs on the virtual PC. The machine and the program both
// take these numbers from here.
#pragma once

#include <cstdint>

namespace pc {

// ---- Programmable interval timer: channel 2 drives the speaker ----
constexpr uint32_t PIT_HZ = 1193180;
constexpr uint16_t PIT_CHANNEL2_PORT = 0x42;
constexpr uint16_t PIT_MODE_PORT = 0x43;
constexpr uint8_t PIT_CHANNEL_BITS = 0xC0;  // bits 6-7 of a mode byte: the channel
constexpr uint8_t PIT_SELECT_CHANNEL2 = 0x80;
constexpr uint8_t CHANNEL2_SQUARE_WAVE = 0xB6;  // channel 2, low then high byte, mode 3, binary

// ---- Speaker: port 61h ----
constexpr uint16_t SPEAKER_PORT = 0x61;
constexpr uint8_t SPEAKER_ON = 0x03;  // timer 2 gate and speaker data

// ---- Diskette controller: digital output register ----
constexpr uint16_t DISKETTE_OUTPUT_PORT = 0x3F2;
constexpr uint8_t DISKETTE_OUTPUT_MOTORS = 0xF0;  // its motor-on bits, one per drive

// ---- Display adapters: text memory and status register ----
constexpr uint16_t COLOR_SEGMENT = 0xB800;
constexpr uint16_t MONO_SEGMENT = 0xB000;
constexpr uint16_t COLOR_STATUS_PORT = 0x3DA;
constexpr uint16_t MONO_STATUS_PORT = 0x3BA;
constexpr uint8_t STATUS_DISPLAY_DISABLED = 0x01;  // horizontal or vertical retrace
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;
constexpr uint8_t MONO_MODE = 7;  // the monochrome adapter's 80 × 25 text mode

// ---- Equipment list (int 11h) ----
constexpr uint16_t EQUIPMENT_DISKETTES = 0x0001;   // diskette drives installed
constexpr uint16_t EQUIPMENT_TWO_DRIVES = 0x0040;  // bits 6-7: drives − 1
constexpr uint16_t EQUIPMENT_VIDEO_BITS = 0x0030;  // bits 4-5: initial video mode
constexpr uint16_t EQUIPMENT_COLOR_80 = 0x0020;    // 80 × 25 colour
constexpr uint16_t EQUIPMENT_MONO_80 = 0x0030;     // 80 × 25 monochrome

// ---- Time of day ----
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;  // the BIOS tick count wraps to 0 at midnight

// ---- Diskette parameter table: int 1Eh points at it ----
constexpr uint8_t DISK_PARAMETER_VECTOR = 0x1E;
constexpr int DISK_PARAMETER_STEP_RATE = 0;    // step rate (high nibble), head unload
constexpr int DISK_PARAMETER_MOTOR_OFF = 2;    // motor-off delay in timer ticks
constexpr int DISK_PARAMETER_HEAD_SETTLE = 9;  // head settle time in ms
constexpr int DISK_PARAMETER_BYTES = 11;
// The table as DOS 3.3 leaves it for 5¼-inch drives: step rate Dh (6 ms at
// 250 kbit/s) and head unload, head load, motor-off delay 37 ticks (two
// seconds), sector size code, sectors per track, gap, data length, format
// gap, format fill byte, head settle 15 ms, motor start.
constexpr uint8_t DOS_DISK_PARAMETERS[DISK_PARAMETER_BYTES] = {0xDF, 0x02, 0x25, 0x02, 0x09, 0x2A,
                                                               0xFF, 0x50, 0xF6, 0x0F, 0x08};

// ---- What the program's use of the hardware costs on the virtual PC ----
constexpr uint64_t BIOS_CALL_US = 20;
constexpr uint64_t PORT_ACCESS_US = 3;

}  // namespace pc

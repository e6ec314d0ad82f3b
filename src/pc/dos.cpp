// int 21h: version, memory, interrupt vectors, standard output, files; int 23h.
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {
// 0xFFF0 bytes round up to 4095 paragraphs, so no request can ask the arena for more than that.
constexpr size_t LARGEST_ALLOCATION = 0xFFF0;  // a DOS program's malloc takes 16-bit sizes
}

DosVersion dos_version() {
  const auto& o = machine().options();
  return {o.dos_major, o.dos_minor};
}

void dos_ignore_break() { machine().break_ignored = true; }

bool dos_allocate(uint16_t paragraphs, uint16_t* segment_or_largest) {
  return machine().arena.allocate(paragraphs, *segment_or_largest);
}

void dos_release(uint16_t segment) { machine().arena.release(segment); }

uint8_t* dos_get_vector(uint8_t interrupt) {
  // The vector table begins at linear 0 with four bytes per interrupt: offset low, offset high,
  // segment low, segment high. Interrupt 1Eh, for example, reads bytes 78h to 7Bh, and the result
  // points at the far address stored there.
  const uint8_t* v = machine().memory.at(0, uint16_t(interrupt * 4));
  return machine().memory.at(uint16_t(v[2] | v[3] << 8), uint16_t(v[0] | v[1] << 8));
}

void* dos_malloc(size_t bytes) {
  if (bytes > LARGEST_ALLOCATION) return nullptr;
  // Rounds up to whole 16-byte paragraphs: 17 bytes need 2 and 16 bytes need 1. A zero-byte
  // request also takes 1, so it still gets a block of its own.
  const auto paragraphs = uint16_t(bytes == 0 ? 1 : (bytes + 15) / 16);
  uint16_t segment = 0;
  if (!machine().arena.allocate(paragraphs, segment)) return nullptr;
  return machine().memory.at(segment, 0);
}

void dos_free(void* block) {
  if (!block) return;
  const int64_t linear = machine().memory.linear_of(block);
  // Only a pointer at offset 0 of a paragraph maps back to a segment, as dos_malloc returns them:
  // linear 12340h gives segment 1234h. Other pointers, and any outside memory (negative), are
  // ignored.
  if (linear >= 0 && linear % 16 == 0) machine().arena.release(uint16_t(linear / 16));
}

void dos_write_string(const char* text) { machine().frontend().write_console(text); }

std::FILE* dos_fopen(const char* name, const char* mode) {
  return machine().files.open(name, mode);
}

const char* dos_write_refusal() { return machine().files.write_refusal().c_str(); }

std::FILE* dos_fopen_appended(const char* name, const char* mode) {
  return machine().files.open_appended(name, mode);
}

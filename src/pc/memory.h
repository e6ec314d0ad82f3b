// The first megabyte of the virtual PC's address space and the DOS memory
// arena inside its 640 KB of conventional memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pc {

constexpr uint32_t ADDRESS_SPACE_SIZE = 0x100000;      // 1 MB, segment:offset reachable
constexpr uint16_t CONVENTIONAL_END_SEGMENT = 0xA000;  // 640 KB

// Real-mode memory: segment × 16 + offset, as host bytes.
class AddressSpace {
 public:
  AddressSpace();
  uint8_t* at(uint16_t segment, uint16_t offset) {
    return bytes_.get() + ((uint32_t{segment} << 4) + offset) % ADDRESS_SPACE_SIZE;
  }
  uint8_t* linear(uint32_t address) { return bytes_.get() + address % ADDRESS_SPACE_SIZE; }
  // The linear address of a host pointer into this memory, or -1 for any other pointer.
  int64_t linear_of(const void* p) const;

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

// DOS memory allocation (int 21h functions 48h and 49h) over memory control
// blocks: every block is preceded by a one-paragraph header, allocation is
// first fit, and freed neighbours merge. The program's free store is built on
// it, so "out of memory" and the free-memory figures are those of a real DOS.
class DosArena {
 public:
  // `free_paragraphs` is the size of the one free block at start; it ends at 640 KB.
  explicit DosArena(uint16_t free_paragraphs);

  // Function 48h: on success returns true and the block's segment; on
  // failure returns false and the largest block that could be allocated.
  bool allocate(uint16_t paragraphs, uint16_t& segment_or_largest);
  // Function 49h: false when `segment` is not an allocated block.
  bool release(uint16_t segment);
  uint16_t largest_free() const;

  // Test aid: the `n`-th allocation request from now (1 = the next) fails.
  void fail_request(unsigned n) { fail_countdown_ = n; }

 private:
  struct Block {
    uint16_t segment;     // first paragraph of the block, after its header
    uint16_t paragraphs;  // size, header excluded
    bool free;
  };
  std::vector<Block> blocks_;  // in address order, covering the arena
  unsigned fail_countdown_ = 0;
};

}  // namespace pc

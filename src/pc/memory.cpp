/*
 * Keeps the PC's megabyte as one zero-filled host buffer. DOS memory is tracked as an
 * address-ordered list of blocks, each with an implied one-paragraph header before its segment.
 * allocate splits the first block that fits, and release merges freed neighbours back together.
 */
#include "pc/memory.h"

#include <algorithm>

namespace pc {

AddressSpace::AddressSpace() : bytes_(new uint8_t[ADDRESS_SPACE_SIZE]()) {}

int64_t AddressSpace::linear_of(const void* p) const {
  auto* b = static_cast<const uint8_t*>(p);
  if (b < bytes_.get() || b >= bytes_.get() + ADDRESS_SPACE_SIZE) return -1;
  return b - bytes_.get();
}

DosArena::DosArena(uint16_t free_paragraphs) {
  // With the default 35910 paragraphs, the free block starts at segment 0xA000 − 35910 = 5050
  // (13BAh).
  const uint16_t first = static_cast<uint16_t>(CONVENTIONAL_END_SEGMENT - free_paragraphs);
  blocks_.push_back({first, free_paragraphs, true});
}

bool DosArena::allocate(uint16_t paragraphs, uint16_t& segment_or_largest) {
  // A countdown of 0 means no forced failure; after fail_request(1), this very call fails.
  const bool forced_failure = fail_countdown_ != 0 && --fail_countdown_ == 0;
  if (!forced_failure) {
    for (size_t i = 0; i < blocks_.size(); ++i) {
      Block& b = blocks_[i];
      if (!b.free || b.paragraphs < paragraphs) continue;
      // The remainder loses one paragraph to its header: taking 30 from a free 100 at S leaves 69
      // free at S + 31.
      if (b.paragraphs > paragraphs) {
        // The remainder needs a header of its own.
        const Block rest{static_cast<uint16_t>(b.segment + paragraphs + 1),
                         static_cast<uint16_t>(b.paragraphs - paragraphs - 1), true};
        b.paragraphs = paragraphs;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
      }
      blocks_[i].free = false;
      segment_or_largest = blocks_[i].segment;
      return true;
    }
  }
  segment_or_largest = largest_free();
  return false;
}

bool DosArena::release(uint16_t segment) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [&](const Block& b) { return b.segment == segment && !b.free; });
  if (it == blocks_.end()) return false;
  it->free = true;
  // Merge with a free successor, then with a free predecessor.
  if (auto next = it + 1; next != blocks_.end() && next->free) {
    it->paragraphs = static_cast<uint16_t>(it->paragraphs + 1 + next->paragraphs);
    // erase invalidates it; the returned iterator points past the erased block, so stepping back
    // gives the merged one.
    it = blocks_.erase(next) - 1;
  }
  if (it != blocks_.begin() && (it - 1)->free) {
    auto prev = it - 1;
    prev->paragraphs = static_cast<uint16_t>(prev->paragraphs + 1 + it->paragraphs);
    blocks_.erase(it);
  }
  return true;
}

uint16_t DosArena::largest_free() const {
  uint16_t largest = 0;
  for (const Block& b : blocks_)
    if (b.free) largest = std::max(largest, b.paragraphs);
  return largest;
}

}  // namespace pc

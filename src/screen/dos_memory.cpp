/*
 * Reports the largest block DOS could still allocate, converted from paragraphs to whole
 * kilobytes.
 */
#include "screen/dos_memory.h"

#include "pc/pc.h"

namespace {
constexpr double PARAGRAPHS_PER_KB = 64.125;
}  // namespace

uint32_t free_memory_kb() {
  uint16_t largest = 0;
  dos_allocate(0xFFFF, &largest);
  return uint32_t(largest / PARAGRAPHS_PER_KB);
}

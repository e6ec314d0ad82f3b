// What the fuzz targets share: for each input a fresh virtual PC (with a
// monochrome adapter, on which the program writes the screen without waiting
// for retraces) with every program-wide variable reset and the program
// prepared as start-up prepares it, a scratch folder as its drive C:, a
// keyboard that answers every key wait, and diskette images made from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/fresh_pc.h"

// The key waits answered before the program counts as stuck: the input is
// then reported as a crash. The first few answers are Enter (so that a
// listing shows every page), the later ones Escape (so that every prompt ends).
constexpr unsigned KEY_ANSWERS = 1000;
constexpr unsigned ENTER_ANSWERS = 8;

class FuzzPc {
 public:
  FuzzPc();

  // Writes `size` bytes into the file `name` of drive C:.
  void write_file(const std::string& name, const uint8_t* data, size_t size) const;
  // Puts a write-protected diskette into drive A:; its image is `data`
  // padded with zeros to the smallest of the 160K, 180K, 320K and 360K
  // sizes that holds it; an input longer than 360K is cut there.
  void insert_image(const uint8_t* data, size_t size);

  FreshPc pc;

 private:
  unsigned answered_ = 0;
};

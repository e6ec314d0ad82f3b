// Putting a diskette into a drive of the virtual PC, for every test that does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pc/diskette_controller.h"

// Puts the diskette `spec` names (as -a takes it) into drive `drive`; a
// refusal fails the test with its reason.
inline void insert_diskette(pc::DisketteSystem& disks, uint8_t drive, const std::string& spec) {
  std::string error;
  ASSERT_TRUE(disks.insert(drive, spec, error)) << spec << ": " << error;
}

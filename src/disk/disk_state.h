// The diskette engine's program-wide variables. They live in one record,
// so that a reset (app/program_state.h) puts every one of them back at
// once; the code uses each by its own name, a reference into the record.
#pragma once

#include <cstdint>

#include "disk/formats.h"

struct DiskState {
  // The source diskette in memory (disk/formats.h).
  TrackImage track_image{};
  // What is loaded and how the current copy is written.
  int16_t source_loaded = 0;        // 1 while track_image holds a whole diskette
  int16_t source_format = 0;        // its format type, NO_FORMAT before the first load
  int16_t copies_made = 0;          // good copies since the last load attempt
  int16_t format_before_write = 0;  // 1: every destination track is formatted first
  // The volume label and first four names shown on the main screen.
  AbbreviatedDirectory abbreviated_directory{};
  // The BIOS diskette parameter table and its bytes 0 and 9 as found at
  // start-up (disk/disk_parameters.h).
  uint8_t* disk_parameter_table = nullptr;
  uint8_t saved_step_rate = 0;
  uint8_t saved_head_settle = 0;
  bool operator==(const DiskState&) const = default;
};

extern DiskState disk_state;

inline TrackImage& track_image = disk_state.track_image;
inline int16_t& source_loaded = disk_state.source_loaded;
inline int16_t& source_format = disk_state.source_format;
inline int16_t& copies_made = disk_state.copies_made;
inline int16_t& format_before_write = disk_state.format_before_write;
inline AbbreviatedDirectory& abbreviated_directory = disk_state.abbreviated_directory;
inline uint8_t*& disk_parameter_table = disk_state.disk_parameter_table;
inline uint8_t& saved_step_rate = disk_state.saved_step_rate;
inline uint8_t& saved_head_settle = disk_state.saved_head_settle;

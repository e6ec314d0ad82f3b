// What most tests of the program start from: a fresh virtual PC whose drive
// C: is a scratch folder, with the default settings in force, as the
// program has them after a start-up without a configuration file.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_record.h"
#include "support/fresh_pc.h"
#include "support/insert_diskette.h"
#include "support/scratch_drive.h"

class ScratchPc {
 public:
  // `options` with drive C: in the scratch folder.
  explicit ScratchPc(const pc::MachineOptions& options = {}) : pc(drive_c.options(options)) {
    set_default_config();
    pending_config = live_config;
  }

  void insert(uint8_t drive_number, const std::string& spec) {
    insert_diskette(pc.machine.diskettes, drive_number, spec);
  }
  size_t beeps() const { return pc.screen.tones().size(); }

  ScratchDrive drive_c;
  FreshPc pc;
};

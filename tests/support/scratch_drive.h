// A scratch host folder used as the test's drive C:.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/machine.h"
#include "support/temp_dir.h"

// An empty host folder for the test's drive C:, removed afterwards.
class ScratchDrive {
 public:
  // `o` with drive C: in the folder.
  pc::MachineOptions options(pc::MachineOptions o = {}) const {
    o.c_root = folder_.path;
    return o;
  }
  // Writes `bytes` into the file `name` (folders separated by '/').
  void write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = folder_.path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void remove(const std::string& name) const { std::filesystem::remove(folder_.path / name); }

 private:
  TempDir folder_;
};

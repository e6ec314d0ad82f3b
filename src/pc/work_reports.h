// The platform's record of the program's loads and copies. The program
// says when one has ended and how (pc/pc.h); this builds its DiskReport
// from what crossed int 13h (pc/track_capture.h) and hands it to whoever
// listens: the run log, the status line, a batch run's output.
//
// A load's or copy's time runs from its first diskette call, the first
// since the program last reported or waited for a key, to its report, on
// the host's clock: what the person waited, less any time the program
// spent waiting for them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/disk_report.h"
#include "pc/diskette_controller.h"

namespace pc {

class WorkReports {
 public:
  using Listener = std::function<void(const DiskReport&)>;
  void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

  void disk_call();
  void key_wait() { started_.reset(); }

  // A load from `drive` ended with `result` (0, or 1 when it failed); the
  // diskette is of `geometry`.
  void load_ended(const DisketteSystem& diskettes, uint8_t drive, int result,
                  const media::DiskGeometry& geometry);
  // Copy number `copy` onto `drive` ended with `error` (0 when it was
  // written and verified, else the code the person was shown).
  void copy_ended(const DisketteSystem& diskettes, uint8_t drive, int copy, int error,
                  const media::DiskGeometry& geometry);

 private:
  // A report of `event` on `medium`, timed and stamped now.
  DiskReport begin_report(DiskReport::Event event, uint8_t drive,
                          const DisketteSystem::MediumName& medium, int code);
  void publish(const DiskReport& report);

  std::optional<std::chrono::steady_clock::time_point> started_;
  std::optional<std::string> source_sha256_;  // of the source loaded last, while it is loaded
  std::vector<Listener> listeners_;
};

}  // namespace pc

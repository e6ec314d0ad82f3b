// What a person is told of a load or a copy besides the run log: the
// status line's word on a copy, and a batch run's lines. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/disk_report.h"

namespace frontend {

// "2.2 s", to a tenth.
std::string seconds_text(double seconds);
// The status line's word on a copy, naming its file alone:
// "copy-01.img verified (2.2 s)", "copy-01.img failed (code 16)".
std::string copy_notice(const pc::DiskReport& report);
// A batch run's line for its copy `number` of `copies`, naming the file as
// given: "copy 3 of 20: copies/c-03.img verified (0.4 s)", "copy 3 of 20:
// copies/c-03.img failed: code 16 (destination diskette is bad)".
std::string batch_copy_line(const pc::DiskReport& report, int number, int copies);

// How a batch run went, report by report.
struct BatchTally {
  int copies = 0;              // asked for
  std::string source;          // the source, as named
  std::optional<bool> loaded;  // once the load has ended: whether it succeeded
  int verified = 0, failed = 0;
  int signal = 0;  // the stop signal that ended the run, or 0
  void count(const pc::DiskReport& report);
  int made() const { return verified + failed; }
};
// The closing line: "12 of 12 copies verified", "10 of 12 copies verified,
// 2 failed", "the load of master.img failed: no copies made", "stopped by
// SIGINT after 3 of 12 copies: 3 verified, 0 failed".
std::string batch_summary(const BatchTally& tally);
// 0 when the load and every copy succeeded; 128 + the signal that stopped
// the run; else 1.
int batch_exit_status(const BatchTally& tally);

// What the live progress line shows.
struct BatchProgress {
  const BatchTally* tally;
  uint8_t cylinder;  // of the drive's last call
  char activity;     // R, W, V or F
  double elapsed;    // seconds since the run began
};
// "copy 3 of 20  track 17 W  0:12.4  [########............]", or
// "load A:" in place of the copy while the source is read. The bar shows
// the whole run's share done.
std::string progress_line(const BatchProgress& progress);

}  // namespace frontend

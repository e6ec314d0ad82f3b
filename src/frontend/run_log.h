// The run log (--log FILE): JSON Lines, one object a line for each load and
// each copy, in the full-screen program and in batch runs alike:
//
//   {"time":"2025-03-01T09:12:44.318Z","event":"copy","drive":"B",
//    "image":"copies/c-03.img","format":"raw","label":"MASTER","sha256":"…",
//    "result":"ok","code":0,"seconds":0.412,"copy":3,"source_sha256":"…"}
//
// time: when it ended, UTC. image: the file as named on the command line or
// at F12, so a shell in the starting folder opens it. label and sha256:
// null when there is none (no volume label; a load or copy that failed).
// sha256: of the diskette's sector data in cylinder, head, sector order,
// which for a raw image is sha256sum of the file, whatever the copy was
// written as. code: 0, or the error code the person saw (1 for a failed
// load, whose box shows none). copy and source_sha256 only for copies.
//
// Strings are JSON with quotes, backslashes and control characters escaped;
// a byte of a file name that is not part of UTF-8 is written \udcXX, XX the
// byte plus 80h (Python's "surrogateescape": json.loads and then
// .encode("utf-8", "surrogateescape") give the bytes back).
//
// The file is opened once, to append, and each record is written whole with
// one write() and synced; nothing else ever writes to it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "pc/disk_report.h"

namespace frontend {

// `text` as a JSON string, quotes included.
std::string json_string(std::string_view text);
// "2025-03-01T09:12:44.318Z".
std::string utc_time(std::chrono::system_clock::time_point time);
// The record of `report`: one line of JSON, its line end included.
std::string json_record(const pc::DiskReport& report);

class RunLog {
 public:
  // The log at `path`, created when missing; null and the reason when it
  // cannot be opened for appending or is not a regular file.
  static std::unique_ptr<RunLog> open(const std::string& path, std::string& error);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // false and the reason when the record could not be written whole and synced.
  bool append(const pc::DiskReport& report, std::string& error);

 private:
  RunLog(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

}  // namespace frontend

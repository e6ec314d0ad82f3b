/*
 * Checks the run log's pieces and its file handling: json_string escaping of arbitrary bytes,
 * utc_time formatting, json_record turning a pc::DiskReport into one newline-ended JSON line, and
 * RunLog opening and appending. The record cases start from copy_report and change single fields,
 * so each expected line differs from the verified-copy line only where the case says. RunLog::open
 * and append report failure through a std::string out-parameter, which the tests compare word for
 * word. The file tests run in a TempDir, and the write-failure test narrows the allowed file size
 * with FileSizeLimit around a single append only.
 */
#include "frontend/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using frontend::json_record;
using frontend::json_string;
using frontend::RunLog;

namespace {

// Turns read_file's bytes into a string so the whole log can be compared with concatenated
// json_record lines.
std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A verified copy to drive 1 with every optional field set; 1'700'000'000'318 ms is the instant
// the expected lines print as 2023-11-14T22:13:20.318Z, and seconds 0.4125 comes out as 0.412 in
// the record.
pc::DiskReport copy_report() {
  pc::DiskReport r;
  r.event = pc::DiskReport::Event::Copy;
  r.drive = 1;
  r.image = "copies/c-03.img";
  r.format = "raw";
  r.label = "MASTER";
  r.sha256 = std::string(64, 'a');
  r.ok = true;
  r.code = 0;
  r.seconds = 0.4125;
  r.copy = 3;
  r.source_sha256 = std::string(64, 'b');
  r.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'318));
  return r;
}

}  // namespace

TEST(RunLog, StringsAreEscapedSoThatEveryByteComesBack) {
  struct Case {
    const char* what;
    std::string text, json;
  } cases[] = {
      {"plain", "copies/c-01.img", "\"copies/c-01.img\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line end and tab", "a\nb\tc", "\"a\\nb\\tc\""},
      {"other control characters", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a NUL", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe\""},
      {"a Latin-1 byte", "caf\xe9.img", "\"caf\\udce9.img\""},
      {"a stray continuation byte", "\x80", "\"\\udc80\""},
      {"a sequence cut short", "\xc3", "\"\\udcc3\""},
      {"an overlong form", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"an encoded surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json_string(c.text), c.json);
  }
}

// Times print in UTC with exactly three millisecond digits and a trailing Z; the cases cover the
// epoch, a leap day and 5 ms padded to .005.
TEST(RunLog, TimesAreUtcToTheMillisecond) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  struct Case {
    long long ms;
    const char* text;
  } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
               {1'700'000'000'318, "2023-11-14T22:13:20.318Z"},
               {951'782'400'005, "2000-02-29T00:00:00.005Z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frontend::utc_time(system_clock::time_point(milliseconds(c.ms))), c.text);
  }
}

// Every record lists the same keys in a fixed order and writes null for a missing label or hash
// instead of leaving the key out. Drive 0 prints as "A" and 1 as "B", and ok maps to "ok" or
// "failed". copy and source_sha256 follow only for copy events; load lines end after seconds.
TEST(RunLog, RecordsCarryEveryFieldWithNullWhereThereIsNone) {
  const pc::DiskReport copy = copy_report();
  pc::DiskReport failed = copy;
  failed.ok = false;
  failed.code = 16;
  failed.sha256.reset();
  failed.label.reset();
  pc::DiskReport load = copy;
  load.event = pc::DiskReport::Event::Load;
  load.drive = 0;
  load.image = "master.imd";
  load.format = "imd";
  pc::DiskReport empty_drive = load;
  // An empty image and format string are written as null, as the last expected line shows.
  empty_drive.image.clear();
  empty_drive.format.clear();
  empty_drive.ok = false;
  empty_drive.code = 1;
  empty_drive.sha256.reset();
  empty_drive.label.reset();
  const std::string a(64, 'a'), b(64, 'b');
  struct Case {
    const char* what;
    pc::DiskReport report;
    std::string line;
  } cases[] = {
      {"a verified copy", copy,
       R"({"time":"2023-11-14T22:13:20.318Z","event":"copy","drive":"B","image":"copies/c-03.img",)"
       R"("format":"raw","label":"MASTER","sha256":")" +
           a + R"(","result":"ok","code":0,"seconds":0.412,"copy":3,"source_sha256":")" + b +
           "\"}\n"},
      {"a failed copy", failed,
       R"({"time":"2023-11-14T22:13:20.318Z","event":"copy","drive":"B","image":"copies/c-03.img",)"
       R"("format":"raw","label":null,"sha256":null,"result":"failed","code":16,"seconds":0.412,)"
       R"("copy":3,"source_sha256":")" +
           b + "\"}\n"},
      {"a load", load,
       R"({"time":"2023-11-14T22:13:20.318Z","event":"load","drive":"A","image":"master.imd",)"
       R"("format":"imd","label":"MASTER","sha256":")" +
           a + R"(","result":"ok","code":0,"seconds":0.412})" + "\n"},
      {"a load from an empty drive", empty_drive,
       R"({"time":"2023-11-14T22:13:20.318Z","event":"load","drive":"A","image":null,)"
       R"("format":null,"label":null,"sha256":null,"result":"failed","code":1,"seconds":0.412})"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json_record(c.report), c.line);
  }
}

// Opening appends rather than truncates: bytes already in the file stay first, and a second RunLog
// on the same path writes after the first one's record.
TEST(RunLog, RecordsAreAppendedAfterWhatTheFileHeld) {
  TempDir dir;
  const std::string path = dir.file("run.log");
  write_file(path, {'o', 'l', 'd', '\n'});
  std::string error;
  {
    auto log = RunLog::open(path, error);
    ASSERT_TRUE(log) << error;
    ASSERT_TRUE(log->append(copy_report(), error)) << error;
  }
  // The first log has gone out of scope, so this reopen finds its record already in the file.
  auto again = RunLog::open(path, error);
  ASSERT_TRUE(again) << error;
  pc::DiskReport second = copy_report();
  second.copy = 4;
  ASSERT_TRUE(again->append(second, error)) << error;
  EXPECT_EQ(text_of(read_file(path)), "old\n" + json_record(copy_report()) + json_record(second));
}

// Each refusal makes open return an empty handle and puts only the reason in error, with no path
// in front; the append failures below, by contrast, start with the path. A FIFO that nobody reads
// gets the ENXIO text.
TEST(RunLog, WhatCannotBeALogIsRefusedWithTheReason) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path / "folder");
  struct Case {
    std::string path, reason;
  } cases[] = {{dir.file("no/such/folder/run.log"), "No such file or directory"},
               {dir.file("folder"), "Is a directory"},
               {dir.file("fifo"), "No such device or address"},  // nobody reads it
               {"/dev/null", "not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(RunLog::open(c.path, error));
    EXPECT_EQ(error, c.reason);
  }
}

// A failed append gives the path followed by the reason: the system's error when the file may not
// grow at all, and a message of its own when only part of the line fits. The log stays usable
// afterwards.
TEST(RunLog, AWriteThatFailsSaysWhyAndTheNextOneIsTriedAgain) {
  // A file that may grow by `room` bytes only: none, or less than a record.
  struct Case {
    rlim_t room;
    std::string reason;
  } cases[] = {{0, ": File too large"}, {10, ": only part of a record was written"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    const std::string path = dir.file("run.log");
    std::string error;
    auto log = RunLog::open(path, error);
    ASSERT_TRUE(log) << error;
    ASSERT_TRUE(log->append(copy_report(), error)) << error;
    // The size after one record; the limit is set relative to it, so room counts only bytes beyond
    // what the file already holds.
    const auto held = rlim_t(std::filesystem::file_size(path));
    {
      FileSizeLimit limit(held + c.room);
      EXPECT_FALSE(log->append(copy_report(), error));
      EXPECT_EQ(error, path + c.reason);
    }
    // Outside the block the size limit no longer applies, so this append must succeed right after
    // a failed one.
    EXPECT_TRUE(log->append(copy_report(), error)) << error;
  }
}

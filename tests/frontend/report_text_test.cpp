/*
 * Tests the text the batch copier prints: the status notice and the per-copy line for one copy
 * report, and the summary, exit status and progress line for a run's BatchTally. In these tallies
 * a report left at its default event counts as the load of the source image, and Copy reports
 * count as the copies.
 */
#include "frontend/report_text.h"

#include <gtest/gtest.h>

#include <csignal>

using frontend::BatchTally;

namespace {

pc::DiskReport copy(bool ok, int code, std::string image = "copies/c-03.img") {
  pc::DiskReport r;
  r.event = pc::DiskReport::Event::Copy;
  // Drive 1 is what copy_notice names as drive B: when the image is empty.
  r.drive = 1;
  r.image = std::move(image);
  r.ok = ok;
  r.code = code;
  // 2.24 seconds is shown to one decimal, as 2.2 s.
  r.seconds = 2.24;
  return r;
}

pc::DiskReport load(bool ok) {
  pc::DiskReport r;
  r.ok = ok;
  r.code = ok ? 0 : 1;
  return r;
}

BatchTally tally_of(int copies, std::vector<pc::DiskReport> reports, int signal = 0) {
  BatchTally tally;
  tally.copies = copies;
  tally.source = "master.img";
  // signal is set after the counting; it records the signal that stopped the run, and 0 means
  // none.
  for (const pc::DiskReport& r : reports) tally.count(r);
  tally.signal = signal;
  return tally;
}

}  // namespace

TEST(ReportText, TheStatusLineNamesTheCopysFileAndHowItWent) {
  struct Case {
    pc::DiskReport report;
    const char* notice;
  } cases[] = {{copy(true, 0), "c-03.img verified (2.2 s)"},
               {copy(false, 16), "c-03.img failed (code 16)"},
               {copy(false, -128), "c-03.img failed (code -128)"},
               {copy(false, -128, ""), "drive B: failed (code -128)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    // The notice uses only the file name, c-03.img, while batch_copy_line below keeps the path as
    // given, copies/c-03.img.
    EXPECT_EQ(frontend::copy_notice(c.report), c.notice);
  }
}

TEST(ReportText, ABatchRunsLineNamesTheFileAsGiven) {
  EXPECT_EQ(frontend::batch_copy_line(copy(true, 0), 3, 20),
            "copy 3 of 20: copies/c-03.img verified (2.2 s)");
  EXPECT_EQ(frontend::batch_copy_line(copy(false, 16), 3, 20),
            "copy 3 of 20: copies/c-03.img failed: code 16 (destination diskette is bad)");
}

TEST(ReportText, TheSummaryAndTheExitStatusFollowTheReports) {
  struct Case {
    const char* what;
    BatchTally tally;
    std::string summary;
    // Status is 0 when every copy is verified and 1 on any failed copy or load. When a signal
    // stops the run it is 128 plus the signal number: 130 for SIGINT (2), 143 for SIGTERM (15).
    int status;
  } cases[] = {
      {"all verified", tally_of(2, {load(true), copy(true, 0), copy(true, 0)}),
       "2 of 2 copies verified", 0},
      {"one failed", tally_of(3, {load(true), copy(true, 0), copy(false, 1), copy(true, 0)}),
       "2 of 3 copies verified, 1 failed", 1},
      {"the load failed", tally_of(3, {load(false)}),
       "the load of master.img failed: no copies made", 1},
      {"stopped by SIGINT", tally_of(12, {load(true), copy(true, 0), copy(false, 4)}, SIGINT),
       "stopped by SIGINT after 2 of 12 copies: 1 verified, 1 failed", 130},
      {"stopped by SIGTERM while loading", tally_of(12, {}, SIGTERM),
       "stopped by SIGTERM while loading master.img: no copies made", 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(frontend::batch_summary(c.tally), c.summary);
    EXPECT_EQ(frontend::batch_exit_status(c.tally), c.status);
  }
}

TEST(ReportText, TheProgressLineShowsTheCopyTrackActivityTimeAndTheRunsShare) {
  const BatchTally loading = tally_of(4, {});
  const BatchTally copying = tally_of(4, {load(true), copy(true, 0)});
  struct Case {
    frontend::BatchProgress progress;
    // Time is shown in minutes and seconds to a tenth, so 75.5 s is 1:15.5, and the track has two
    // digits followed by the activity letter. While loading, the line reads load A: and the bar is
    // empty.
    const char* line;
  } cases[] = {
      {{&loading, 7, 'R', 0.25}, "load A:  track 07 R  0:00.2  [....................]"},
      {{&copying, 20, 'V', 75.5}, "copy 2 of 4  track 20 V  1:15.5  [#######.............]"},
      {{&copying, 39, 'W', 3.0}, "copy 2 of 4  track 39 W  0:03.0  [#########...........]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(frontend::progress_line(c.progress), c.line);
  }
}

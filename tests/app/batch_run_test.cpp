// A batch run through program_entry: the program's own load and copies on
// a machine whose screen nobody sees and whose key waits are answered.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "app/program_state.h"
#include "app/startup.h"
#include "frontend/batch_frontend.h"
#include "pc/machine.h"
#include "support/host_tools.h"
#include "support/insert_diskette.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string SAMPLE_360K = std::string(VANTREL_DATA_DIR) + "/samples/sample-360k.img";

// Rewinds first because the frontend has been writing to the file and left its position at the
// end; without the rewind, fgetc would return EOF at once and the text would be empty. Reading
// into an int keeps a 0xFF byte distinct from EOF.
std::string text_of(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  return text;
}

// Each entry becomes "name:size", for example "c-01.img:368640". The list is sorted because
// directory_iterator gives no fixed order, so tests can compare it with a literal vector. An empty
// folder gives an empty vector.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string() + ":" +
                    std::to_string(fs::file_size(entry.path())));
  std::sort(names.begin(), names.end());
  return names;
}

// The program on a batch frontend, its output in temporary files, with
// `source` in A: and `copies` in B:.
struct BatchRun {
  // The steps run in this order. The program state is reset so that nothing from an earlier test
  // carries over. The frontend is built before the machine, which takes it by reference. The
  // report listener is installed before the diskettes go in. Each report is kept for the test's
  // checks and also passed to the frontend, which writes its output lines from them.
  BatchRun(int copies, const std::string& source, const std::string& destination)
      : out(std::tmpfile()), err(std::tmpfile()) {
    reset_program_state();
    batch = std::make_unique<frontend::BatchFrontend>(copies, source, pc::Clock::Mode::Virtual, out,
                                                      err);
    pc::MachineOptions options;
    options.drive_speed = pc::DriveSpeed::Instant;
    // Drive C: is this run's own temporary folder, so each BatchRun starts with an empty one.
    options.c_root = folder.path;
    machine = std::make_unique<pc::Machine>(options, *batch);
    machine->reports.listen([this](const pc::DiskReport& r) {
      reports.push_back(r);
      batch->report(r);
    });
    // Drive 0 is A:, the source. Drive 1 is B:, whose path is a pattern such as "c-%02d.img" that
    // the tests expect to give one file per copy: c-01, c-02 and so on.
    insert_diskette(machine->diskettes, 0, source);
    insert_diskette(machine->diskettes, 1, destination);
  }
  ~BatchRun() {
    std::fclose(out);
    std::fclose(err);
  }
  // The run as main() has it: program_entry, then the summary; the status.
  int run(int copies) {
    // If program_entry returns normally, signal stays 0. A MachineStopped exception carries the
    // signal number, and finish turns it into the status: 128 + SIGTERM in the stop test, or 0 or
    // 1 otherwise.
    int signal = 0;
    try {
      EXPECT_EQ(program_entry({}, int16_t(copies)), 0);
    } catch (const pc::MachineStopped& stop) {
      signal = stop.signal_number;
    }
    machine.reset();  // as the process ends: what it held is let go
    return batch->finish(signal);
  }

  // Declared first, so it is built before the other members and destroyed after the machine that
  // used it as C:.
  TempDir folder;
  std::FILE* out;
  std::FILE* err;
  std::unique_ptr<frontend::BatchFrontend> batch;
  std::unique_ptr<pc::Machine> machine;
  // Every report in the order it arrives: the load first, then one for each copy attempt.
  std::vector<pc::DiskReport> reports;
};

}  // namespace

TEST(BatchRun, LoadsOnceAndMakesEveryCopyWithItsFigure) {
  for (const std::string suffix : {".img", ".imd"}) {
    SCOPED_TRACE(suffix);
    TempDir copies;
    // The ".img" and ".imd" destinations share one pattern. Four reports are expected: one load
    // and three copies. Only the .img copies are hashed on disk; for .imd the test relies on each
    // report's hashes.
    BatchRun run(3, SAMPLE_360K + ":ro", copies.file("c-%02d" + suffix));
    EXPECT_EQ(run.run(3), 0);
    const std::string expected = sha256sum_of(SAMPLE_360K);
    ASSERT_EQ(run.reports.size(), 4u);
    EXPECT_EQ(run.reports[0].event, pc::DiskReport::Event::Load);
    EXPECT_EQ(run.reports[0].sha256, expected);
    std::string lines;
    for (int n = 1; n <= 3; ++n) {
      const pc::DiskReport& copy = run.reports[size_t(n)];
      const std::string file = copies.file("c-0" + std::to_string(n) + suffix);
      EXPECT_EQ(copy.image, file);
      EXPECT_EQ(copy.copy, n);
      EXPECT_TRUE(copy.ok);
      EXPECT_EQ(copy.sha256, expected);
      EXPECT_EQ(copy.source_sha256, expected);
      if (suffix == ".img") {
        EXPECT_EQ(sha256sum_of(file), expected);
      }
      lines += "copy " + std::to_string(n) + " of 3: " + file + " verified (" +
               frontend::seconds_text(copy.seconds) + ")\n";
    }
    EXPECT_EQ(text_of(run.out), lines + "3 of 3 copies verified\n");
    // Exactly three files: no claim or temporary file is left beside the copies.
    EXPECT_EQ(files_in(copies.path).size(), 3u) << "no claim, no temporary left";
  }
}

TEST(BatchRun, AFailedCopyIsReportedAndTheNextIsStillMade) {
  TempDir copies;
  BatchRun run(2, SAMPLE_360K + ":ro", copies.file("c-%02d.img"));
  pc::DiskFault fault;
  std::string error;
  // The fault on drive B: is built from its text form. With it in place, both copies fail with
  // code 1 and the run's status is 1.
  ASSERT_TRUE(pc::parse_disk_fault("b:0:0:any:80", fault, error)) << error;
  run.machine->diskettes.add_fault(fault);
  EXPECT_EQ(run.run(2), 1);
  ASSERT_EQ(run.reports.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(run.reports[i].ok);
    EXPECT_EQ(run.reports[i].code, 1) << "the format that failed after three writes";
    // Both failures carry number 1 and name c-01.img, so the count moves on only when a copy
    // succeeds.
    EXPECT_EQ(run.reports[i].copy, 1) << "a failed copy keeps its number";
  }
  const std::string file = copies.file("c-01.img");
  EXPECT_EQ(text_of(run.out),
            "copy 1 of 2: " + file + " failed: code 1 (destination diskette is bad)\n" +
                "copy 2 of 2: " + file + " failed: code 1 (destination diskette is bad)\n" +
                "0 of 2 copies verified, 2 failed\n");
  // No file is left behind once the copies have failed.
  EXPECT_EQ(files_in(copies.path), std::vector<std::string>{}) << "the unused claim went too";
}

TEST(BatchRun, AFailedLoadEndsTheRunBeforeAnyCopy) {
  // A blank diskette in A: the drive check's question is answered no and
  // the "Read Error" box closed.
  TempDir copies;
  const std::string blank = copies.file("blank.img");
  BatchRun run(5, blank, copies.file("c-%02d.img"));
  EXPECT_EQ(run.run(5), 1);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_FALSE(run.reports[0].ok);
  EXPECT_EQ(text_of(run.out), "the load of " + blank + " failed: no copies made\n");
  EXPECT_EQ(files_in(copies.path), std::vector<std::string>{});
}

TEST(BatchRun, AStopSignalAbandonsTheCopyInProgress) {
  TempDir copies;
  BatchRun run(5, SAMPLE_360K + ":ro", copies.file("c-%02d.img"));
  int writes = 0;
  // Counts writes to drive B: and raises SIGTERM on the hundredth. The first copy finishes whole
  // (368640 bytes), and the second is abandoned partway.
  run.machine->diskettes.observer = [&](const pc::DiskCall& call) {
    // Half way through the second copy.
    if (call.drive == 1 && call.function == pc::DISK_FUNCTION_WRITE && ++writes == 100)
      std::raise(SIGTERM);
  };
  EXPECT_EQ(run.run(5), 128 + SIGTERM);
  EXPECT_EQ(files_in(copies.path), std::vector<std::string>{"c-01.img:368640"})
      << "neither the second copy's temporary nor its claim is left";
  const std::string out = text_of(run.out);
  // The first line, which reports copy 1, is skipped; what remains is the stop summary alone.
  EXPECT_EQ(out.substr(out.find('\n') + 1),
            "stopped by SIGTERM after 1 of 5 copies: 1 verified, 0 failed\n");
}

/*
 * Exercises an autoloader: drive B, given a file name pattern with a printf number, claims the
 * next free numbered file as an empty file and shows it blank. Once a copy is complete in that
 * file, it claims the next one. The Diskettes fixture's copy and format act on its disks member,
 * so each test swaps its own DisketteSystem into disks and back. OtherProcess forks a second
 * process, and Signal, a pipe made before the fork, orders the two. The tests check that runs
 * sharing a folder never take the same number, that a killed run's leftovers are taken up or
 * removed, and that a live run's claim and unfinished copy are left alone.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "diskettes_fixture.h"

namespace fs = std::filesystem;
using pc::DisketteSystem;
using namespace diskettes_test;

namespace {

// Another process, as another Vantrel would be: it runs `body` and ends
// with the status `body` returns (or as `body` ends it).
class OtherProcess {
 public:
  // The child runs body and leaves with _exit, skipping the destructors and exit handlers it
  // shares with the parent through the fork; only the parent goes on past this line.
  explicit OtherProcess(const std::function<int()>& body) : pid_(fork()) {
    if (pid_ == 0) _exit(body());
  }
  // How it ended, as waitpid tells it.
  int wait() {
    int status = -1;
    // Blocks until the child ends; status stays −1 if waitpid fails.
    waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_;
};

// One process tells another that it may go on.
class Signal {
 public:
  // When made before a fork, both processes hold both ends of the pipe.
  Signal() { EXPECT_EQ(pipe(fds_), 0); }
  ~Signal() {
    close(fds_[0]);
    close(fds_[1]);
  }
  // One byte lets one wait() through.
  void give() { EXPECT_EQ(write(fds_[1], "!", 1), 1); }
  bool wait() {
    char c = 0;
    // Blocks until a byte arrives; returns false if the read fails or finds no byte.
    return read(fds_[0], &c, 1) == 1;
  }

 private:
  int fds_[2] = {-1, -1};
};

bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool exited_well(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

TEST_F(Diskettes, AnAutoloaderClaimsEachBlankAndFeedsTheNextOnceACopyIsInItsFile) {
  fs::create_directory(dir.file("copies"));
  // copy-01.img already exists, so the first claim is number 2.
  write_file(dir.file("copies/copy-01.img"), patterned_image(SIZE_360K));
  {
    DisketteSystem hopper;
    std::string error;
    ASSERT_TRUE(hopper.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    // disks now holds the autoloader and hopper the fixture's own system. The swap at the end of
    // the block hands the autoloader back to hopper, so its destruction at the closing brace
    // removes the last claim.
    std::swap(hopper, disks);
    EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");
    EXPECT_EQ(read_file(dir.file("copies/copy-02.img")).size(), 0u) << "the number is claimed";

    // Formats (the copier formats cylinder 39 while it retries cylinder 0)
    // finish no diskette.
    ASSERT_EQ(format(B, 39, 0, 9, 0), media::DISK_OK);
    ASSERT_EQ(format(B, 0, 0), media::DISK_OK);
    EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");

    std::vector<uint8_t> image = patterned_image(SIZE_320K);
    image[SECTOR] = 0xFF;
    // Number 4 is taken by another file, so after copies into 2 and 3 the next one goes to 5, and
    // copy-04 stays untouched.
    write_file(dir.file("copies/copy-04.img"), {0x0D, 0x0A});  // someone else's file: skipped
    for (const int n : {2, 3, 5}) {
      ASSERT_EQ(copy(B, image, media::GEOMETRY_320K), media::DISK_OK);
      EXPECT_EQ(read_file(dir.file("copies/copy-0" + std::to_string(n) + ".img")), image);
    }
    EXPECT_EQ(disks.describe(B).text(), "copy-06.img [auto 6, blank]");
    std::swap(hopper, disks);
  }
  EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img", "copy-03.img",
                                                       "copy-04.img", "copy-05.img"}))
      << "the unused claim is gone";
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), patterned_image(SIZE_360K));
  EXPECT_EQ(read_file(dir.file("copies/copy-04.img")), (std::vector<uint8_t>{0x0D, 0x0A}));
}

TEST_F(Diskettes, TwoAutoloadersSharingAFolderNeverWriteTheSameFile) {
  fs::create_directory(dir.file("copies"));
  std::vector<uint8_t> first = patterned_image(SIZE_360K), second(SIZE_360K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFD;
  {
    DisketteSystem one, two;
    std::string error;
    ASSERT_TRUE(one.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    ASSERT_TRUE(two.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    EXPECT_EQ(one.describe(B).text(), "copy-01.img [auto 1, blank]");
    EXPECT_EQ(two.describe(B).text(), "copy-02.img [auto 2, blank]");
    // Each round gives one and two a copy in turn. Round 0 fills 01 and 02, and since each run
    // then claims the next free number, round 1 fills 03 and 04.
    for (int round = 0; round < 2; ++round) {
      std::swap(one, disks);
      ASSERT_EQ(copy(B, first, media::GEOMETRY_360K), media::DISK_OK);
      std::swap(one, disks);
      std::swap(two, disks);
      ASSERT_EQ(copy(B, second, media::GEOMETRY_360K), media::DISK_OK);
      std::swap(two, disks);
    }
  }
  EXPECT_EQ(files("copies"),
            (std::vector<std::string>{"copy-01.img", "copy-02.img", "copy-03.img", "copy-04.img"}));
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), first);
  EXPECT_EQ(read_file(dir.file("copies/copy-02.img")), second);
  EXPECT_EQ(read_file(dir.file("copies/copy-03.img")), first);
  EXPECT_EQ(read_file(dir.file("copies/copy-04.img")), second);
}

// A run killed half way through a copy leaves its claim and the copy in
// progress; the next run takes the claim up first and removes the copy
// in progress once it writes to the folder.
TEST_F(Diskettes, WhatAKilledRunLeftIsTakenUpOrRemovedByTheNext) {
  fs::create_directory(dir.file("copies"));
  const std::string pattern = dir.file("copies/copy-%02d.img");
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  // A geometry of 20 cylinders makes the copy stop half way, leaving the diskette unfinished.
  half.cylinders = 20;
  OtherProcess killed_run([&] {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    if (copy(B, image, half) != media::DISK_OK) return 2;
    // The child kills itself before it can finish the copy or destroy run, so nothing is cleaned
    // up; 3 is never returned.
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_TRUE(killed(killed_run.wait()));
  const std::vector<std::string> left = files("copies");
  ASSERT_EQ(left.size(), 2u);
  // The run left a hidden file named after its claim, and the claim itself, still empty.
  EXPECT_TRUE(left[0].starts_with(".copy-01.img.vantrel-")) << left[0];
  EXPECT_EQ(left[1], "copy-01.img");
  EXPECT_TRUE(read_file(dir.file("copies/copy-01.img")).empty());

  {
    DisketteSystem next;
    std::string error;
    ASSERT_TRUE(next.insert(B, pattern, error)) << error;
    std::swap(next, disks);
    EXPECT_EQ(disks.describe(B).text(), "copy-01.img [auto 1, blank]") << "the claim is taken up";
    ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
    EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), image);
    EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img"}))
        << "the abandoned copy in progress is gone";
    std::swap(next, disks);
  }
  EXPECT_EQ(files("copies"), std::vector<std::string>{"copy-01.img"}) << "no empty claim stays";
}

// The copy in progress of another Vantrel that is running is left alone,
// and so is its claim.
TEST_F(Diskettes, ARunningVantrelKeepsItsClaimAndItsCopyInProgress) {
  fs::create_directory(dir.file("copies"));
  const std::string pattern = dir.file("copies/copy-%02d.img");
  std::vector<uint8_t> first = patterned_image(SIZE_360K), second(SIZE_360K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  half.cylinders = 20;
  // halfway tells the parent that the child's copy is half done; go_on lets the child finish.
  Signal halfway, go_on;
  OtherProcess other([&] {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    if (copy(B, first, half) != media::DISK_OK) return 2;
    halfway.give();
    if (!go_on.wait()) return 3;
    // Writing the remaining cylinders completes the child's copy into copy-01.img, the file the
    // parent's run saw as claimed.
    const uint8_t finished = copy(B, first, media::GEOMETRY_360K, true, 20);
    std::swap(run, disks);  // ends with this Vantrel, which removes its next claim
    return finished == media::DISK_OK ? 0 : 4;
  });
  ASSERT_TRUE(halfway.wait());
  insert(B, pattern);
  // 01 is held by a live run, so this run claims 02 instead of taking 01 up.
  EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");
  ASSERT_EQ(copy(B, second, media::GEOMETRY_360K), media::DISK_OK);
  go_on.give();
  ASSERT_TRUE(exited_well(other.wait()));
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), first) << "its copy was finished";
  EXPECT_EQ(read_file(dir.file("copies/copy-02.img")), second);
  // Ejecting removes this run's unused claim, leaving only the two finished copies.
  disks.eject(B);
  EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img"}));
}

TEST_F(Diskettes, TwoRunningVantrelsNeverShareANumber) {
  constexpr int COPIES = 8;  // each
  fs::create_directory(dir.file("copies"));
  // With %d and no width, the names run c-1.img upward.
  const std::string pattern = dir.file("copies/c-%d.img");
  std::vector<uint8_t> first = patterned_image(SIZE_160K), second(SIZE_160K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFE;
  Signal start;
  // One run inserts the pattern and makes COPIES copies of image. It then swaps back and destroys
  // its system, which removes its last claim.
  auto copies = [&](const std::vector<uint8_t>& image) {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    for (int i = 0; i < COPIES; ++i)
      if (copy(B, image, media::GEOMETRY_160K) != media::DISK_OK) return 2;
    std::swap(run, disks);
    return 0;
  };
  // The child waits for start so that both runs copy at the same time.
  OtherProcess other([&] { return start.wait() ? copies(second) : 3; });
  start.give();
  EXPECT_EQ(copies(first), 0);
  ASSERT_TRUE(exited_well(other.wait()));
  int of_first = 0, of_second = 0;
  for (const std::string& name : files("copies")) {
    const std::vector<uint8_t> bytes = read_file(dir.file("copies/" + name));
    of_first += bytes == first;
    of_second += bytes == second;
  }
  // There must be 16 files, each holding one run's image: no claim outlived its run and no number
  // was written by both runs.
  EXPECT_EQ(files("copies").size(), size_t(2 * COPIES)) << "no claim stays, none is shared";
  EXPECT_EQ(of_first, COPIES);
  EXPECT_EQ(of_second, COPIES);
}

/*
 * Tests copy_disk, which writes the loaded source diskette onto a destination drive of the
 * emulated machine in the DiskCommand fixture. Each test loads a source with load_source_disk,
 * inserts a destination image, runs the copy and then checks the image bytes, the recorded disk
 * calls, the screen rows captured at each call or wait, and copies_made. KeyScript answers the
 * Copy Error box. fault makes chosen disk operations return an error status. forget_calls clears
 * the call log, so each check sees only its own copy's calls. Host tools (fsck.fat, mtools) check
 * the resulting images from outside.
 */
#include "disk/copier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "disk/directory.h"
#include "disk/disk_state.h"
#include "disk/loader.h"
#include "disk_command_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace disk_test;

// The copy window's rows 11 to 14 while copy number `number` writes to drive B:.
std::vector<std::string> copy_window(int number, const std::string& track_and_letter) {
  // track_and_letter is the two-digit cylinder followed by the activity letter: "00W" at the first
  // write, "39V" at the last verify.
  return {top_frame(26, 52, 28, "► Copying Disk ◄"),
          inside(26, 52, "  Drive B:  On track " + track_and_letter),
          inside(26, 52, "  Making copy number " + std::to_string(number)), bottom_frame(26, 52)};
}

// Each track formatted (when `format`), written and verified, head 0 before
// head 1, after the spin-up's reset.
std::vector<std::string> track_calls(int heads, int sectors, bool format) {
  // Expected call log: one reset, then for each cylinder and head in order an optional format and
  // then a write and a verify, each ending in status 00. The format entry always says n9, while W
  // and V use the source's sector count. For 1 head, 8 sectors and no format: "reset", "W c0 h0 s1
  // n8 = 00", "V c0 h0 s1 n8 = 00", and so on.
  std::vector<std::string> calls = {"reset"};
  for (int c = 0; c < CYLINDERS; ++c)
    for (int h = 0; h < heads; ++h) {
      const std::string place = " c" + std::to_string(c) + " h" + std::to_string(h);
      const std::string request = place + " s1 n" + std::to_string(sectors) + " = 00";
      if (format) calls.push_back("F" + place + " n9 = 00");
      calls.push_back("W" + request);
      calls.push_back("V" + request);
    }
  return calls;
}

class Copier : public DiskCommand {
 protected:
  void load(const std::string& size) {
    insert(A, sample(size));
    ASSERT_EQ(load_source_disk(A), 0);
    // Drops the load's own reads so that calls holds only what the copy does.
    forget_calls();
  }
  // As the main loop runs the copy command.
  int16_t copy_to_b() {
    // format_before_write is taken from the configuration before every copy. The tests rely on
    // this to see that formatting switched on during one copy is gone for the next.
    format_before_write = int16_t(live_config.force_format);
    return copy_disk(B, source_format);
  }
  // The activity letters shown at each call, the resets left out.
  std::string letters() const {
    std::string shown;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] != "reset") shown += cells_at(rows_at_call[i][1], PROGRESS_LETTER_COLUMN, 1);
    return shown;
  }
};

TEST_F(Copier, EachFormatIsCopiedOntoABlankByteForByteAndPassesFsckAndMdir) {
  // fsck.fat -n checks the copy without changing it. The mdir listing of the copy must match the
  // source's listing.
  ASSERT_TRUE(installed({"fsck.fat", "mdir"}));
  for (const char* size : {"160k", "180k", "320k", "360k"}) {
    SCOPED_TRACE(size);
    load(size);
    const std::string copy = dir.file(std::string("copy-") + size + ".img");
    insert(B, copy);
    EXPECT_EQ(copy_to_b(), 0);
    EXPECT_EQ(copies_made, 1);
    pc.machine.diskettes.eject(B);
    EXPECT_EQ(read_file(copy), read_file(sample(size)));
    const ToolRun fsck = run_tool("fsck.fat -n " + copy);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const ToolRun listing = run_tool("mdir -/ -a -i " + copy + " ::");
    EXPECT_EQ(listing.status, 0) << listing.output;
    EXPECT_EQ(listing.output, run_tool("mdir -/ -a -i " + sample(size) + " ::").output);
  }
}

TEST_F(Copier, FiveCopiesAreNumberedOneToFiveAndTheAutoloaderKeepsFiveFiles) {
  load("360k");
  // An autoloader pattern: each copy takes the next free number, so the five copies become
  // copy-01.img to copy-05.img and no sixth file appears.
  insert(B, dir.file("copy-%02d.img"));
  for (int number = 1; number <= 5; ++number) {
    SCOPED_TRACE(number);
    forget_calls();
    EXPECT_EQ(copy_to_b(), 0);
    EXPECT_EQ(copies_made, number);
    ASSERT_GT(calls.size(), 1u);
    // Call 1 is the first write after the reset, and the last call is cylinder 39's verify. Both
    // show the copy number that is in progress.
    EXPECT_EQ(rows_at_call[1], copy_window(number, "00W")) << calls[1];
    EXPECT_EQ(rows_at_call.back(), copy_window(number, "39V")) << calls.back();
  }
  EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
  pc.machine.diskettes.eject(B);
  for (int number = 1; number <= 5; ++number)
    EXPECT_EQ(read_file(dir.file("copy-0" + std::to_string(number) + ".img")),
              read_file(sample("360k")))
        << number;
  EXPECT_FALSE(fs::exists(dir.file("copy-06.img")));
}

TEST_F(Copier, AWriteProtectedDestinationEndsInCopyErrorCode1AndTheNumberStays) {
  load("360k");
  insert(B, dir.file("first.img"));
  // A successful first copy sets copies_made to 1, so the failed attempt must show number 2.
  ASSERT_EQ(copy_to_b(), 0);

  const std::string path = dir.file("protected.img");
  const std::vector<uint8_t> protected_image = read_file(sample("320k"));
  write_file(path, protected_image);
  // The modification time is moved back an hour, so an unchanged time afterwards shows that
  // nothing was written to the file.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(B, path + ":ro");
  forget_calls();
  KeyScript script(pc, {key::ENTER});
  EXPECT_EQ(copy_to_b(), 1);

  ASSERT_EQ(script.waits(), 1u);
  expect_rows(
      script, 0,
      screen_with(9, {top_frame(9, 68, 31, "► Copy Error ◄"),
                      inside(9, 68, " Error copying to diskette.  Destination diskette is bad!"),
                      inside(9, 68, " Error code (F1 for help): 1  "), inside(9, 68, ""),
                      inside(9, 68, " Press any key to continue ..."), bottom_frame(9, 68)}));
  EXPECT_EQ(script.attribute(0, 9, 9), ERROR_FRAME);
  EXPECT_EQ(script.attribute(0, 11, 38), ERROR_TEXT);
  // The window still showed number 2 for the failed attempt, but the counter did not advance.
  EXPECT_EQ(rows_at_call[1], copy_window(2, "00W"));
  EXPECT_EQ(copies_made, 1) << "a failed copy is not counted";
  // Nothing was tried past the first track but the far format of cylinder 39.
  for (const std::string& call : calls)
    EXPECT_TRUE(call == "reset" || call.rfind("W c0 h0", 0) == 0 || call.rfind("F c0 h0", 0) == 0 ||
                call.rfind("F c39 h0", 0) == 0)
        << call;
  pc.machine.diskettes.eject(B);
  EXPECT_EQ(read_file(path), protected_image);
  EXPECT_EQ(fs::last_write_time(path), written);

  insert(B, dir.file("second.img"));
  forget_calls();
  EXPECT_EQ(copy_to_b(), 0);
  // The next good copy reuses number 2 and only then counts.
  EXPECT_EQ(rows_at_call[1], copy_window(2, "00W")) << "the failed attempt's number again";
  EXPECT_EQ(copies_made, 2);
}

// The error code is the write's status read as a signed byte: 0x80 shows as -128 and 0x10 as 16.
// Codes shorter than three characters are padded with blanks.
TEST_F(Copier, TheErrorCodeIsTheResultOfTheWriteThatFailedAndTheCopyStopsThere) {
  load("360k");
  struct Case {
    const char* name;
    pc::DiskOperation operation;
    uint8_t cylinder, head, status;
    const char* line;
  } cases[] = {
      {"verify, drive not ready", pc::DiskOperation::Verify, 5, 1, 0x80,
       " Error code (F1 for help): -128"},
      {"write, CRC error", pc::DiskOperation::Write, 7, 0, 0x10, " Error code (F1 for help): 16 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string destination = dir.file(std::string("formatted-") + c.name + ".img");
    // A zero-filled file with the length of a 360K image, 368640 bytes.
    write_file(destination, std::vector<uint8_t>(368640));
    insert(B, destination);
    // As long as the five attempts of one write_sectors.
    fault(B, c.cylinder, c.head, c.operation, c.status, DISK_ATTEMPTS);
    // copies_made is preset to 4, so an unchanged 4 afterwards shows that the failure was not
    // counted.
    copies_made = 4;
    forget_calls();
    KeyScript script(pc, {key::ENTER});
    EXPECT_EQ(copy_to_b(), 1);
    ASSERT_EQ(script.waits(), 1u);
    EXPECT_EQ(script.row(0, 11), inside(9, 68, c.line));
    EXPECT_EQ(copies_made, 4);
    // The last non-reset call names the faulted cylinder and head, so the copy made no call past
    // the failing track. This works for one-digit cylinders, such as " c5 h1 ".
    const std::string last = *std::find_if(calls.rbegin(), calls.rend(),
                                           [](const std::string& call) { return call != "reset"; });
    EXPECT_EQ(last.substr(1, 7),
              " c" + std::to_string(c.cylinder) + " h" + std::to_string(c.head) + " ");
  }
}

TEST_F(Copier, WithForcedFormattingEveryTrackOfTheSourceIsFormattedWrittenAndVerified) {
  struct Case {
    const char* size;
    int heads, sectors;
  } cases[] = {{"360k", 2, 9}, {"160k", 1, 8}};
  // With force_format set, copy_to_b turns formatting on for every copy.
  live_config.force_format = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    load(c.size);
    const std::string copy = dir.file(std::string("forced-") + c.size + ".img");
    insert(B, copy);
    EXPECT_EQ(copy_to_b(), 0);
    EXPECT_EQ(calls, track_calls(c.heads, c.sectors, true));
    // One F, W and V letter per track, for example 40 × 2 = 80 repeats for a 360K diskette with
    // cylinder 39 as the last.
    EXPECT_EQ(letters(), repeat("FWV", CYLINDERS * c.heads));
    pc.machine.diskettes.eject(B);
    EXPECT_EQ(read_file(copy), read_file(sample(c.size)));
  }
}

TEST_F(Copier, FormattingSwitchedOnByFailuresLastsForThatCopyOnly) {
  load("360k");
  insert(B, dir.file("blank.img"));
  // blank.img does not exist yet, so B: starts as a blank.
  EXPECT_EQ(copy_to_b(), 0);
  // A blank's first track fails three writes (the far track 39 formatted
  // after the first); then it and every later track are formatted.
  std::vector<std::string> expected = {"reset",
                                       "W c0 h0 s1 n9 = 04",
                                       "F c39 h0 n9 = 00",
                                       "reset",
                                       "W c0 h0 s1 n9 = 04",
                                       "reset",
                                       "W c0 h0 s1 n9 = 04",
                                       "reset"};
  const std::vector<std::string> formatted = track_calls(2, 9, true);
  // The first entry of track_calls, its reset, is skipped because the expected list already ends
  // with the reset that follows the third failure.
  expected.insert(expected.end(), formatted.begin() + 1, formatted.end());
  EXPECT_EQ(calls, expected);
  // Formatting stays on after this copy. The second copy_to_b resets it from the configuration, so
  // that copy makes no F calls.
  EXPECT_EQ(format_before_write, 1);

  forget_calls();
  EXPECT_EQ(copy_to_b(), 0) << "onto the diskette just made";
  EXPECT_EQ(calls, track_calls(2, 9, false));
  EXPECT_EQ(letters(), repeat("WV", CYLINDERS * 2));
  EXPECT_EQ(format_before_write, 0);
  pc.machine.diskettes.eject(B);
  EXPECT_EQ(read_file(dir.file("blank.img")), read_file(sample("360k")));
}

// Sources whose media byte is one DOS never wrote but the program reads as
// 360K or 180K, copied over images of every other size: the copy is the
// source, byte for byte.
TEST_F(Copier, FBhAndFAhSourcesAreCopiedWholeOverImagesOfAnySize) {
  struct Case {
    const char* sample_size;
    uint8_t media;
  } cases[] = {{"360k", 0xFB}, {"180k", 0xFA}};
  for (const Case& c : cases) {
    std::vector<uint8_t> source = read_file(sample(c.sample_size));
    // The byte at offset SECTOR, the start of the second sector, is overwritten.
    source[SECTOR] = c.media;
    const std::string master = dir.file("master.img");
    write_file(master, source);
    insert(A, master + ":ro");
    ASSERT_EQ(load_source_disk(A), 0);
    for (const size_t size : {163840u, 184320u, 327680u, 368640u}) {
      // The image of the source's own size is skipped; only the other sizes are overwritten.
      if (size == source.size()) continue;
      SCOPED_TRACE(std::string(c.sample_size) + " over " + std::to_string(size));
      const std::string path = dir.file("old.img");
      // The old images are filled with 0x11. Equality with the source afterwards shows that every
      // byte was replaced and that the file takes the source's length.
      write_file(path, std::vector<uint8_t>(size, 0x11));
      insert(B, path);
      EXPECT_EQ(copy_to_b(), 0);
      pc.machine.diskettes.eject(B);
      EXPECT_EQ(read_file(path), source);
    }
  }
}

TEST_F(Copier, CopyingOntoTheDisketteJustLoadedEndsInCopyErrorCode1AndLeavesItAlone) {
  const std::string path = dir.file("master.img");
  const std::vector<uint8_t> master = read_file(sample("360k"));
  write_file(path, master);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(A, path);
  ASSERT_EQ(load_source_disk(A), 0);
  KeyScript script(pc, {key::ENTER});
  // format_before_write is set directly, because this test calls copy_disk without copy_to_b.
  format_before_write = 0;
  // The destination A: holds the diskette just loaded as the source, so the copy is refused with
  // code 1, and the file's bytes and time stay unchanged.
  EXPECT_EQ(copy_disk(A, source_format), 1);
  ASSERT_EQ(script.waits(), 1u);
  EXPECT_EQ(script.row(0, 11), inside(9, 68, " Error code (F1 for help): 1  "));
  EXPECT_EQ(read_file(path), master);
  EXPECT_EQ(fs::last_write_time(path), written);

  // Another diskette in the drive, and the copy goes onto it.
  const std::string blank = dir.file("blank.img");
  insert(A, blank);
  // Once another image is in A:, the same call succeeds and creates blank.img as a copy of the
  // master.
  EXPECT_EQ(copy_disk(A, source_format), 0);
  pc.machine.diskettes.eject(A);
  EXPECT_EQ(read_file(blank), master);
}

// Load B:, then Load A:: the source is A's diskette now, and B's may take
// the copy; A's is the one protected.
TEST_F(Copier, TheSourceIsTheDisketteLoadedLast) {
  const std::string a = dir.file("a.img"), b = dir.file("b.img");
  write_file(a, read_file(sample("360k")));
  write_file(b, read_file(sample("320k")));
  insert(A, a);
  insert(B, b);
  ASSERT_EQ(load_source_disk(B), 0);
  ASSERT_EQ(load_source_disk(A), 0);
  // B's image was loaded first but A's last, so B: may take the copy and receives the 360K source.
  EXPECT_EQ(copy_to_b(), 0);
  EXPECT_EQ(read_file(b), read_file(sample("360k")));

  KeyScript script(pc, {key::ENTER});
  // A: holds the current source, so copying onto it fails with code 1 and leaves it unchanged.
  EXPECT_EQ(copy_disk(A, source_format), 1);
  ASSERT_EQ(script.waits(), 1u);
  EXPECT_EQ(script.row(0, 11), inside(9, 68, " Error code (F1 for help): 1  "));
  EXPECT_EQ(read_file(a), read_file(sample("360k")));
}

TEST_F(Copier, AnImageChangedOnTheHostIsLoadedAsItIsNow) {
  ASSERT_TRUE(installed({"mformat", "mcopy", "mdir"}));
  const std::string image = mtools_image("disk.img", "360");
  insert(A, image);
  ASSERT_EQ(load_source_disk(A), 0);
  host_file("LATER.TXT", 3000);
  mtools(image, {"mcopy %i LATER.TXT ::"});
  // The modification time is bumped by one second, so the host change is visible even if it fell
  // within the same time tick as the load.
  fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(1));
  ASSERT_EQ(load_source_disk(A), 0);
  insert(B, dir.file("copy.img"));
  EXPECT_EQ(copy_to_b(), 0);
  pc.machine.diskettes.eject(B);
  EXPECT_EQ(read_file(dir.file("copy.img")), read_file(image));
  const ToolRun listing = run_tool("mdir -i " + dir.file("copy.img") + " ::");
  EXPECT_NE(listing.output.find("LATER    TXT"), std::string::npos) << listing.output;
}

// The program is stopped from outside (a signal) while it copies: the
// copy never takes the destination's name, and the autoloader's claim goes.
TEST_F(Copier, ACopyStoppedHalfWayLeavesNoFileAndTheOldImageAsItWas) {
  load("360k");
  const std::vector<uint8_t> old_image = read_file(sample("160k"));
  write_file(dir.file("old.img"), old_image);
  fs::create_directory(dir.file("copies"));
  for (const std::string& destination : {dir.file("old.img"), dir.file("copies/c-%d.img")}) {
    SCOPED_TRACE(destination);
    insert(B, destination);
    // The recording observer is saved and put back after the stop, so later calls are logged
    // again.
    auto recorder = pc.machine.diskettes.observer;
    pc.machine.diskettes.observer = [&](const pc::DiskCall& call) {
      // The throw comes at the first write to cylinder 20, part way through the copy.
      if (call.function == pc::DISK_FUNCTION_WRITE && call.cylinder == 20)
        throw pc::MachineStopped(SIGTERM);
    };
    EXPECT_THROW(copy_to_b(), pc::MachineStopped);
    pc.machine.diskettes.observer = recorder;
    pc.machine.diskettes.eject(B);  // as the machine goes with the program
  }
  EXPECT_EQ(read_file(dir.file("old.img")), old_image);
  EXPECT_TRUE(fs::is_empty(dir.file("copies")));
  // Only the directory and the untouched old image remain: no temporary file and no claimed
  // numbered file.
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"copies", "old.img"}))
      << "nothing half written";
}

// A copy that fails half way leaves the drive holding what its file holds:
// once the motor stops (two seconds on) its temporary is gone, and a read,
// at once or then, finds the old diskette, a blank, or the empty claim.
TEST_F(Copier, AFailedCopyLeavesTheDriveHoldingWhatItsFileHolds) {
  load("320k");
  const std::vector<uint8_t> old_image = read_file(sample("360k"));
  fs::create_directory(dir.file("copies"));
  struct Case {
    const char* name;
    std::string destination;  // given to B:
    std::string file;         // that it writes
    bool old;                 // the file holds the 360K sample before
    bool wait_for_motor;
  };
  const Case cases[] = {
      {"an old image, read at once", dir.file("old.img"), dir.file("old.img"), true, false},
      {"an old image, the motor stopped", dir.file("old.img"), dir.file("old.img"), true, true},
      {"a blank", dir.file("new.img"), dir.file("new.img"), false, true},
      {"an autoloader's claim", dir.file("copies/c-%d.img"), dir.file("copies/c-1.img"), false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.old) write_file(c.file, old_image);
    insert(B, c.destination);
    // A CRC error on every attempt of cylinder 20 head 0's write makes the copy fail with code 1.
    fault(B, 20, 0, pc::DiskOperation::Write, media::DISK_CRC_ERROR, DISK_ATTEMPTS);
    {
      KeyScript script(pc, {key::ENTER});
      ASSERT_EQ(copy_to_b(), 1);
    }
    if (c.wait_for_motor) {
      // The machine's clock is advanced past the motor's stop. After that, no temporary file may
      // be left anywhere under the directory.
      pc.machine.spend(2'100'000);
      for (const auto& entry : fs::recursive_directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find(".vantrel-"), std::string::npos)
            << entry.path();
    }
    // These keys are only used when the load fails. 'N' answers the drive check and ENTER closes
    // the Read Error.
    KeyScript script(pc, {'N', key::ENTER});  // the drive check and the Read Error
    // Only the case with an old image holds a readable diskette. A blank or an empty claim makes
    // the load fail with 1.
    EXPECT_EQ(load_source_disk(B), c.old ? 0 : 1);
    if (c.old) {
      scan_directory(0);  // as the main loop does after a load
      EXPECT_STREQ(abbreviated_directory.volume_label, "SAMPLE 360K");
      EXPECT_EQ(read_file(c.file), old_image);
    } else if (c.destination == c.file) {
      EXPECT_FALSE(fs::exists(c.file));
    } else {
      EXPECT_EQ(fs::file_size(c.file), 0u) << "still the claim";
    }
    pc.machine.diskettes.eject(B);
    // B's image is ejected and A: is reloaded as the source, so that the next case copies from it
    // again.
    ASSERT_EQ(load_source_disk(A), 0);
  }
}

}  // namespace

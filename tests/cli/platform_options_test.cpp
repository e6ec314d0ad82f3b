/*
 * Tests cli::parse_platform_options, which picks out the simulator's own options and passes all
 * other arguments to the program in order. The options fill the machine settings, drive images,
 * injected disk faults, batch copy count, log file and verify master. A mistake yields no result
 * and a message in the error string.
 */
#include "cli/platform_options.h"

#include <gtest/gtest.h>

using cli::parse_platform_options;

TEST(PlatformOptions, TakesThePlatformsOptionsAndLeavesTheRest) {
  std::string error;
  // "my.cnf" is not an option, so it passes through; "--" ends option parsing, so the second
  // "--mono" reaches the program.
  auto o = parse_platform_options(
      {"-a", "src.img", "my.cnf", "--mono", "-b", "copy-%02d.img", "--dos-version", "2.11",
       "--free-kb", "380", "--fault", "a:1:0:read", "-c", ".", "--", "--mono"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->drive_image[0], "src.img");
  EXPECT_EQ(o->drive_image[1], "copy-%02d.img");
  EXPECT_TRUE(o->machine.monochrome);
  EXPECT_EQ(o->machine.dos_major, 2);
  EXPECT_EQ(o->machine.dos_minor, 11);
  EXPECT_EQ(o->machine.free_paragraphs, pc::paragraphs_for_kb(380));
  // Drive letter a becomes drive 0 in the fault.
  EXPECT_EQ(o->faults, (std::vector<pc::DiskFault>{{0, 1, 0, 0, pc::DiskOperation::Read}}));
  EXPECT_EQ(o->program_arguments, (std::vector<std::string>{"my.cnf", "--mono"}));
}

// The minor part is read the way DOS reports it, so "3.3" is 30 rather than 3 and a bare "5" has
// minor 0.
TEST(PlatformOptions, DosVersionsAreReadTheWayDosReportsThem) {
  struct Case {
    const char* text;
    int major, minor;
  } cases[] = {{"3.30", 3, 30}, {"3.3", 3, 30}, {"2.11", 2, 11}, {"6.22", 6, 22}, {"5", 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto o = parse_platform_options({"--dos-version", c.text}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->machine.dos_major, c.major);
    EXPECT_EQ(o->machine.dos_minor, c.minor);
  }
}

// Without --drive-speed the speed is Fast.
TEST(PlatformOptions, DriveSpeedIsChosenByName) {
  struct Case {
    std::vector<std::string> args;
    pc::DriveSpeed speed;
  } cases[] = {{{}, pc::DriveSpeed::Fast},
               {{"--drive-speed", "real"}, pc::DriveSpeed::Real},
               {{"--drive-speed", "fast"}, pc::DriveSpeed::Fast},
               {{"--drive-speed", "instant"}, pc::DriveSpeed::Instant}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "default" : c.args[1]);
    std::string error;
    auto o = parse_platform_options(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->machine.drive_speed, c.speed);
  }
}

// The cases cover an unknown option, a missing value, non-numeric and too-large memory, badly
// formed versions (three minor digits included), a missing -c folder and an unknown or absent
// speed.
TEST(PlatformOptions, MistakesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"},           {"-a"},
      {"--free-kb", "lots"},      {"--free-kb", "9999"},
      {"--dos-version", "three"}, {"--dos-version", "3.300"},
      {"-c", "/no/such/dir"},     {"--drive-speed", "slow"},
      {"--drive-speed"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    std::string error;
    EXPECT_FALSE(parse_platform_options(args, error));
    EXPECT_FALSE(error.empty());
  }
}

// --batch switches to Instant drives unless --drive-speed is given, whether it comes before or
// after; without --batch the count is 0 and the speed stays Fast.
TEST(PlatformOptions, ABatchRunTakesItsCopiesAndInstantDrivesUnlessTold) {
  struct Case {
    std::vector<std::string> args;
    int copies;
    pc::DriveSpeed speed;
  } cases[] = {
      {{"--batch", "12", "-a", "m.img", "-b", "c-%02d.img"}, 12, pc::DriveSpeed::Instant},
      {{"--batch", "1", "-a", "m.img", "-b", "c.img", "--drive-speed", "fast"},
       1,
       pc::DriveSpeed::Fast},
      {{"--drive-speed", "real", "--batch", "9999", "-a", "m.img", "-b", "c.img"},
       9999,
       pc::DriveSpeed::Real},
      {{"-a", "m.img"}, 0, pc::DriveSpeed::Fast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::string error;
    auto o = parse_platform_options(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->batch_copies, c.copies);
    EXPECT_EQ(o->machine.drive_speed, c.speed);
  }
}

TEST(PlatformOptions, TheLogAndVerifyTakeTheirFiles) {
  std::string error;
  auto logged = parse_platform_options({"--log", "run.log", "-a", "m.img"}, error);
  ASSERT_TRUE(logged) << error;
  EXPECT_EQ(logged->log_file, "run.log");
  // After --verify the master comes first, and every remaining argument is a copy to compare, kept
  // as written, prefix included.
  auto verify = parse_platform_options({"--verify", "m.img", "c1.img", "imd:c2.dat"}, error);
  ASSERT_TRUE(verify) << error;
  EXPECT_EQ(verify->verify_master, "m.img");
  EXPECT_EQ(verify->program_arguments, (std::vector<std::string>{"c1.img", "imd:c2.dat"}));
}

// Copies must be 1 to 9999, a batch needs both -a and -b, an empty log name and a missing value
// get different messages, and --verify cannot be combined with options that drive the simulated
// run.
TEST(PlatformOptions, BatchLogAndVerifyMistakesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--batch", "0", "-a", "m", "-b", "c"},
       "--batch 0: expected a number of copies from 1 to 9999"},
      {{"--batch", "10000", "-a", "m", "-b", "c"},
       "--batch 10000: expected a number of copies from 1 to 9999"},
      {{"--batch", "x", "-a", "m", "-b", "c"},
       "--batch x: expected a number of copies from 1 to 9999"},
      {{"--batch", "3", "-a", "m"},
       "--batch needs the source in -a and the copies' diskette in -b"},
      {{"--batch", "3", "-b", "c"},
       "--batch needs the source in -a and the copies' diskette in -b"},
      {{"--log", ""}, "--log needs a file name"},
      {{"--log"}, "option --log needs a value"},
      {{"--verify", "m.img"}, "--verify m.img: name the copies to compare after it"},
      {{"--verify", "m.img", "-a", "x", "c.img"},
       "--verify reads files itself: it takes no -a, -b, --batch, --log or --fault"},
      {{"--verify", "m.img", "c.img", "--log", "run.log"},
       "--verify reads files itself: it takes no -a, -b, --batch, --log or --fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(parse_platform_options(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

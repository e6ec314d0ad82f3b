/*
 * Tests the program's entry point on a simulated PC. Each test builds a machine with a chosen DOS
 * version, amount of free memory or display type, and runs program_entry behind a key script that
 * leaves the title screen and quits. It then checks the console text, the exit status and the
 * globals the program leaves behind: the video memory pointer, the track buffers, the disk
 * parameter table and the configuration file name. The FreshPc must exist before the script and
 * the program run, since both act on its machine and screen.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "disk/disk_parameters.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "install/config_file.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/dos_memory.h"
#include "screen/toolkit_state.h"
#include "support/fresh_pc.h"
#include "support/key_script.h"

namespace {

// Options that differ from the defaults only in free memory, turned from kilobytes into paragraphs
// by pc::paragraphs_for_kb.
pc::MachineOptions with_free_kb(int kb) {
  pc::MachineOptions o;
  o.free_paragraphs = pc::paragraphs_for_kb(kb);
  return o;
}

// The keys that take the program from its title screen straight to the end:
// a key for the title, Escape and Enter for "Exit-DOS", a key for the title.
const std::vector<uint16_t> QUIT_AT_ONCE = {key::ENTER, key::ESCAPE, key::ENTER, key::ENTER};

// Runs the program, quitting at once if it gets that far; returns what it
// wrote to standard output.
std::string run(FreshPc& pc, const std::vector<std::string>& args, int* status = nullptr) {
  // The script has to be in place before program_entry starts, because the program takes its keys
  // from this PC's screen while it runs.
  KeyScript keys(pc, QUIT_AT_ONCE);
  const int s = program_entry(args);
  if (status) *status = s;
  // The text is read after the program has returned, so it holds everything printed from start to
  // end.
  return pc.screen.console_text();
}

// The fixed opening of the memory message; the tests append the shortfall in kilobytes and the
// rest of the text.
const char MEMORY_MESSAGE_START[] =
    "\n\aVantrel requires about 512K of free system memory for correct operation."
    "\nA 640K system with just DOS loaded is recommended.  You require another\n";

}  // namespace

// DOS 2.11 is refused before anything else: no key is awaited, Ctrl-Break handling is left as it
// was and video memory is never located.
TEST(Startup, DosBeforeThreeStopsWithTwoLinesAndAnUntouchedScreen) {
  pc::MachineOptions o;
  o.dos_major = 2;
  o.dos_minor = 11;
  FreshPc pc(o);
  int status = 0;
  EXPECT_EQ(run(pc, {}, &status),
            "\n\aVantrel requires DOS 3.0 or later for correct operation!\n\nStoping exection!\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc.screen.key_waits(), 0u);
  EXPECT_FALSE(pc.machine.break_ignored);
  EXPECT_EQ(video_memory, nullptr);
}

// 380K free against the 400K needed gives the 20K asked for, so the shortfall comes from the one
// measurement taken at the start.
TEST(Startup, MemoryMessageCountsFromTheFirstMeasurement) {
  FreshPc pc(with_free_kb(380));
  EXPECT_EQ(run(pc, {}), std::string(MEMORY_MESSAGE_START) +
                             "20K of free RAM to run Vantrel.  This estimate may be off if your RAM"
                             "\nis fragmented.  Try rebooting your computer and running VNTL again."
                             "\n\nStoping execution!\n");
}

TEST(Startup, ThirtyKilobytesLeftAfterTheTrackImageIsTooLittle) {
  // The 80 track buffers take 80 × (289 + 1) paragraphs.
  FreshPc stops(with_free_kb(392));
  const std::string out = run(stops, {});
  EXPECT_EQ(out.rfind(MEMORY_MESSAGE_START, 0), 0u);
  EXPECT_NE(out.find("\n8K of free RAM"), std::string::npos);  // 400 − 392
  // 392K is 8K short of 400K and leaves 30K after the buffers, which is refused; one more kilobyte
  // leaves 31K and the program runs.
  EXPECT_EQ(free_memory_kb(), 30u);

  FreshPc runs(with_free_kb(393));
  int status = -1;
  // A run that reaches the title and quits prints nothing and returns 0.
  EXPECT_EQ(run(runs, {}, &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(free_memory_kb(), 31u);
}

// Buffers alternate head 0 and head 1 for each cylinder, so the 37th (index 36) is cylinder 18,
// head 0; the loop goes on after the failure and the memory message follows.
TEST(Startup, OneFailedAllocationAmongTheEightyStopsTheProgram) {
  FreshPc pc;
  pc.machine.arena.fail_request(38);  // the free-memory measurement is request 1
  const std::string out = run(pc, {});
  EXPECT_EQ(out.rfind(MEMORY_MESSAGE_START, 0), 0u);
  EXPECT_EQ(track_image.head0[18], nullptr);  // the 37th buffer: cylinder 18, head 0
  EXPECT_NE(track_image.head1[17], nullptr);
  EXPECT_NE(track_image.head1[39], nullptr);  // the loop went on to the end
  EXPECT_EQ(disk_parameter_table, nullptr);   // nothing tuned yet
}

// Only a single argument becomes the name, kept exactly as typed; no argument or two arguments
// leave the default VNTL.CNF.
TEST(Startup, ConfigurationFileNameFromTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {{{}, "VNTL.CNF"},
               {{"my.cnf"}, "my.cnf"},
               {{"one.cnf", "two.cnf"}, "VNTL.CNF"},
               {{"C:\\Conf\\Office.Cnf"}, "C:\\Conf\\Office.Cnf"}};
  for (const Case& c : cases) {
    FreshPc pc;
    run(pc, c.args);
    EXPECT_STREQ(config_file_name, c.name.c_str());
  }
}

// 80 characters are refused with status 1 and the default name kept, while 79 characters are
// stored in full.
TEST(Startup, TooLongAConfigurationFileNameIsRefusedWithoutOverrun) {
  FreshPc pc;
  int status = 0;
  const std::string out = run(pc, {std::string(80, 'X')}, &status);
  EXPECT_NE(out.find("at most 79 characters"), std::string::npos);
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(config_file_name, "VNTL.CNF");

  FreshPc fits;
  run(fits, {std::string(79, 'Y')});
  EXPECT_EQ(std::strlen(config_file_name), 79u);
}

// The key-wait hook samples bytes 0 and 9 of the INT 1Eh table while the program waits, then types
// the next scripted key; afterwards both bytes must be back at their BIOS values.
TEST(Startup, TunesTheDiskParametersWhileRunningAndPutsThemBack) {
  FreshPc pc;
  const uint8_t* table = dos_get_vector(0x1E);
  uint8_t while_running[2] = {};
  size_t waits = 0;
  pc.screen.on_key_wait([&] {
    while_running[0] = table[0];
    while_running[1] = table[9];
    pc.screen.type(QUIT_AT_ONCE.at(waits++));
  });
  EXPECT_EQ(program_entry({}), 0);
  EXPECT_EQ(while_running[0], 0xCF);
  EXPECT_EQ(while_running[1], 0);
  EXPECT_EQ(table[0], 0xDF);
  EXPECT_EQ(table[9], 0x0F);
  EXPECT_TRUE(pc.machine.break_ignored);
  EXPECT_EQ(video_memory, pc_address(0xB800, 0));
}

// A monochrome machine puts video memory at segment B000 rather than B800.
TEST(Startup, MonochromeDisplayUsesB000) {
  pc::MachineOptions o;
  o.monochrome = true;
  FreshPc pc(o);
  run(pc, {});
  EXPECT_EQ(video_memory, pc_address(0xB000, 0));
}

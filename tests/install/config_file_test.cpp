/*
 * Checks the configuration file commands on a scratch PC whose drive C is a host folder.
 * load_config_at_startup reads the 74-byte record into live_config and pending_config.
 * retain_config saves pending_config and puts it in force, and load_and_use_config reads a file
 * named at a prompt. Records are compared byte for byte through bytes_of, along with the screen,
 * beeps and key waits each command leaves. The file-system cases also compare drive C's entries
 * before and after, so a failed or redirected save can be shown to leave no stray file behind.
 */
#include "install/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/help_files.h"
#include "help/help_state.h"
#include "help/help_test_support.h"
#include "menus/standard_window.h"
#include "support/expected_screen.h"
#include "support/file_size_limit.h"
#include "support/scratch_pc.h"

namespace {

// Copies all sizeof record bytes into a string, so a record can be compared byte for byte with
// another record or with a file's contents.
std::string bytes_of(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

bool same(const ConfigRecord& a, const ConfigRecord& b) { return bytes_of(a) == bytes_of(b); }

// A record unlike the defaults in every field, with values no dialog
// would store.
ConfigRecord unusual_record() {
  // Value-initialized, so every byte not set below is zero, including format_byte and the rest of
  // help_path; a first byte of 0 is what loading accepts.
  ConfigRecord r{};
  r.border_text_color = 200;
  r.main_background = 99;
  r.secondary_background = 8;
  r.alternate_background = 255;
  r.main_text_color = 16;
  r.secondary_text_color = 7;
  r.spare_byte = 0x55;
  r.reserved_word = 0xBEEF;
  r.sound_flag = 'x';
  std::strcpy(r.help_path, "HELP");
  r.help_path[HELP_PATH_SIZE - 1] = 'z';  // after the NUL: carried through
  r.force_format = 7;
  return r;
}

// The file commands' window, rows 10-14, with `inside` in its three rows.
Rows file_window(const std::string& title, std::vector<std::string> inside) {
  // Rows 10 and 14 are the frame and columns 0 to 79 the full width, so `inside` fills rows 11 to
  // 13.
  return screen_with(left_title(10, 0, 14, 79, title, std::move(inside)));
}
const std::string SAVE_TITLE = "► Save Configuration File ◄";
const std::string READ_TITLE = "► Read Configuration File ◄";

std::string prompt(const std::string& name, int fill) {
  // The field is drawn after the name, with fill marks for its empty cells: with VNTL.CNF's 8
  // characters, 42 marks make 50 cells.
  return "  Configuration file? " + name + repeat("▬", fill);
}

struct FileFixture : ScratchPc {
  // Maps a DOS name on drive C to its path in the host folder that backs the drive.
  std::filesystem::path host(const std::string& name) const {
    return drive_c.options().c_root / name;
  }
};

// Every entry of `folder`, sorted: its name and its bytes, or where it
// links to, or that it is a folder or something else.
std::vector<std::string> folder_state(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& path = entry.path();
    std::string what;
    // Tested before is_regular_file, which follows links, so a link to a file is listed as a link
    // and not as its target's bytes.
    if (fs::is_symlink(path)) {
      what = "link to " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(path)) {
      const std::vector<uint8_t> bytes = read_file(path.string());
      what = "file " + std::string(bytes.begin(), bytes.end());
    } else {
      what = fs::is_directory(path) ? "folder" : "other";
    }
    state.push_back(path.filename().string() + ": " + what);
  }
  // directory_iterator gives no set order; sorting makes two snapshots comparable with ==.
  std::sort(state.begin(), state.end());
  return state;
}

}  // namespace

// Start-up loading must take a 74-byte file whose first byte is 0 whatever its other values,
// refuse anything else, and do so without drawing, beeping or waiting for a key.
TEST(ConfigFile, StartUpAcceptsExactlySeventyFourBytesThatBeginWithZeroAndSaysNothing) {
  const std::string record = bytes_of(unusual_record());
  std::string not_zero = record;
  not_zero[0] = 1;
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool accepted;
  } cases[] = {
      {"74 bytes, out-of-range values", record, true},
      {"73 bytes", record.substr(0, 73), false},
      {"75 bytes", record + '\0', false},
      {"first byte not 0", not_zero, false},
      {"no file", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    // Taken after the fixture is set up and before the load, so a refused file can be shown to
    // leave the defaults untouched.
    const std::string default_record = bytes_of(live_config);
    if (c.file) f.drive_c.write("VNTL.CNF", *c.file);
    // Pages under the file's help path HELP: location 77 can be found only when the accepted
    // record's path is in force.
    write_pages(f.drive_c, "HELP/VNTLHelp", {{77, "Found under the file's help path."}});
    // 0 means the file was taken; 1 means the defaults stay.
    EXPECT_EQ(load_config_at_startup(), c.accepted ? 0 : 1);
    EXPECT_EQ(bytes_of(live_config), c.accepted ? record : default_record);
    // Start-up fills both records, so pending edits begin from what is in force.
    EXPECT_TRUE(same(pending_config, live_config));
    // The help index comes from the help path in force.
    EXPECT_EQ(help_index.entries[0].location, c.accepted ? 77 : 0);
    EXPECT_EQ(f.pc.screen.key_waits(), 0u);
    EXPECT_EQ(f.beeps(), 0u);
    EXPECT_EQ(whole_screen(f.pc.screen), blank_screen());
  }
}

// Pins the file layout to the record's fields by writing the bytes by hand and checking each
// setting's effect, then checks that Retain writes the same 74 bytes back.
TEST(ConfigFile, EachSettingComesFromItsOwnBytesAndRetainWritesThemBackThere) {
  // Written byte by byte as another program would: 16-bit values low byte
  // first, the help path NUL-terminated.
  std::string file(CONFIG_FILE_SIZE, '\0');
  // Offsets 0 to 10: format byte 0, border 0Ch, main background 02h, secondary background 05h,
  // alternate background 06h, main text 0Eh, secondary text 0Bh, spare 77h, reserved word ABCDh
  // low byte first, sound flag 'N'.
  const char head[] = {0, 0x0C, 0x02, 0x05, 0x06, 0x0E, 0x0B, 0x77, char(0xCD), char(0xAB), 'N'};
  file.replace(0, sizeof head, head, sizeof head);
  // Six bytes copy HELP2 with its NUL into offsets 11 to 16; the rest of the path field stays
  // zero.
  file.replace(11, 6, "HELP2", 6);
  // Offset 72 is the low byte of force_format, which reads back as 1 below.
  file[72] = 0x01;
  FileFixture f;
  f.drive_c.write("VNTL.CNF", file);
  write_pages(f.drive_c, "HELP2/VNTLHelp", {{77, "Under the file's help path."}});
  ASSERT_EQ(load_config_at_startup(), 0);

  // Windows: text and frame colours on the alternate background.
  Window window;
  open_standard_window(window, 5, 10, 9, 40, TITLE_NONE, "");
  // Frame cell: alternate background 06h in the high nibble, border colour 0Ch in the low.
  EXPECT_EQ(f.pc.screen.attribute(5, 10), 0x6C);
  // Inside cell: the same background with main text 0Eh.
  EXPECT_EQ(f.pc.screen.attribute(6, 11), 0x6E);
  close_window(window);
  // Found through HELP2, the path the file set.
  EXPECT_EQ(help_index.entries[0].location, 77);
  beep();
  EXPECT_EQ(f.beeps(), 0u) << "sound flag 'N'";
  EXPECT_EQ(live_config.force_format, 1);
  // Background in the high nibble and text in the low: 02h and 0Bh give 2Bh, and below 05h and 0Eh
  // give 5Eh.
  EXPECT_EQ(color_attr(live_config.main_background, live_config.secondary_text_color), 0x2B);
  EXPECT_EQ(color_attr(live_config.secondary_background, live_config.main_text_color), 0x5E);
  EXPECT_EQ(live_config.reserved_word, 0xABCD);

  // Enter accepts the offered name VNTL.CNF; a single wait shows the prompt was the only question.
  KeyScript script(f.pc, {key::ENTER});
  retain_config();
  ASSERT_EQ(script.waits(), 1u);
  const std::vector<uint8_t> saved = read_file(f.host("VNTL.CNF").string());
  // Byte for byte, so the spare byte and the zeros after the help path's NUL survive the round
  // trip.
  EXPECT_EQ(std::string(saved.begin(), saved.end()), file);
}

// Retain writes pending_config exactly as held in memory, makes it live, reloads the help index
// from its path, and replaces the file in place.
TEST(ConfigFile, RetainSavesExactlyThePendingRecordAndPutsItInForce) {
  FileFixture f;
  pending_config.border_text_color = 9;
  pending_config.sound_flag = 'N';
  const std::string sixty(60, 'H');  // fills the field, NUL included
  std::strcpy(pending_config.help_path, sixty.c_str());
  // The pages sit under the new 60-character path, so location 77 proves the index was reloaded
  // from it.
  write_pages(f.drive_c, sixty + "/VNTLHelp", {{77, "Under the new path."}});
  KeyScript script(f.pc, {key::ENTER});
  retain_config();
  ASSERT_EQ(script.waits(), 1u);
  // The save window as first drawn: a blank row, then the prompt offering the current name.
  expect_rows(script, 0, file_window(SAVE_TITLE, {"", prompt("VNTL.CNF", 42)}));
  // Row 12, column 2 is prompt text; row 10, column 2 is the window frame.
  EXPECT_EQ(script.attribute(0, 12, 2), 0x1E);
  EXPECT_EQ(script.attribute(0, 10, 2), 0x13);

  const std::vector<uint8_t> saved = read_file(f.host("VNTL.CNF").string());
  EXPECT_EQ(std::string(saved.begin(), saved.end()), bytes_of(pending_config));
  // The 60 'H's fill offsets 11 to 70, so the terminating NUL lands at 71, the field's last byte.
  EXPECT_EQ(saved.at(71), 0);
  EXPECT_TRUE(same(live_config, pending_config));
  EXPECT_EQ(help_index.entries[0].location, 77);
  EXPECT_EQ(whole_screen(f.pc.screen), blank_screen());
  // Only the help folder and the saved file may remain in drive C's folder.
  EXPECT_EQ(
      folder_state(f.drive_c.options().c_root),
      (std::vector<std::string>{sixty + ": folder", "VNTL.CNF: file " + bytes_of(pending_config)}))
      << "no temporary file left behind";
  // The next start-up reads what was saved.
  set_default_config();
  // set_default_config reset the live record first, so these values can only come from the saved
  // file.
  EXPECT_EQ(load_config_at_startup(), 0);
  EXPECT_EQ(std::string(live_config.help_path), sixty);
  EXPECT_EQ(live_config.border_text_color, 9);
}

// Load & Use either puts a valid file in force or, on a missing, short or refused file or on
// Escape, keeps the live record. In every case but Escape, pending_config is reset to live,
// dropping the unsaved colour change.
TEST(ConfigFile, LoadAndUsePutsAValidFileInForceAndOtherwiseDropsUnsavedEdits) {
  const ConfigRecord good = unusual_record();
  ConfigRecord refused = good;
  // A non-zero first byte: refused, but without a message.
  refused.format_byte = 1;
  enum Outcome { IN_FORCE, REPORTED, REFUSED_SILENTLY, UNTOUCHED };
  struct Case {
    const char* name;
    std::optional<std::string> file;
    uint16_t key;  // that ends the file prompt
    Outcome outcome;
  } cases[] = {
      {"a valid file", bytes_of(good), key::ENTER, IN_FORCE},
      {"a missing file", std::nullopt, key::ENTER, REPORTED},
      {"a short file", bytes_of(good).substr(1), key::ENTER, REPORTED},
      {"a first byte not 0", bytes_of(refused), key::ENTER, REFUSED_SILENTLY},
      {"Escape", bytes_of(good), key::ESCAPE, UNTOUCHED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    if (c.file) f.drive_c.write("VNTL.CNF", *c.file);
    const ConfigRecord live_before = live_config;
    pending_config.main_text_color = 2;  // a colour changed and not retained
    const ConfigRecord pending_before = pending_config;
    std::vector<uint16_t> keys = {c.key};
    // A reported failure shows a box that waits for one more key.
    if (c.outcome == REPORTED) keys.push_back('x');
    KeyScript script(f.pc, keys);
    load_and_use_config();
    ASSERT_TRUE(script.all_typed());
    // One wait per key: the prompt, plus the error box when there is one.
    ASSERT_EQ(script.waits(), keys.size());
    expect_rows(script, 0, file_window(READ_TITLE, {"", prompt("VNTL.CNF", 42)}));
    // After Enter, the prompt row keeps the name with no fill marks, and two error rows follow it.
    if (c.outcome == REPORTED)
      expect_rows(
          script, 1,
          file_window(
              READ_TITLE,
              {prompt("VNTL.CNF", 0), "  Disk error or bad config file!  Couldn't read VNTL.CNF!",
               "  Correct the problem and try again!  Press any key to continue."}));
    // Only the reported failure beeps; the refused first byte is silent.
    EXPECT_EQ(f.beeps(), c.outcome == REPORTED ? 1u : 0u);
    EXPECT_TRUE(same(live_config, c.outcome == IN_FORCE ? good : live_before));
    EXPECT_TRUE(same(pending_config, c.outcome == UNTOUCHED ? pending_before : live_config));
    EXPECT_EQ(whole_screen(f.pc.screen), blank_screen());
  }
}

// config_file_name is upper-cased whenever the prompt ends, even by Escape, and the file is
// created under that upper-case name.
TEST(ConfigFile, TheFileNameIsUpperCasedEvenWhenThePromptIsLeftWithEscape) {
  struct Case {
    const char* name;
    void (*command)();
    std::vector<uint16_t> keys;
    std::string name_after;
  } cases[] = {
      {"Load&Use, Escape", load_and_use_config, {key::ESCAPE}, "MY.CNF"},
      {"Retain, Escape", retain_config, {key::ESCAPE}, "MY.CNF"},
      {"Retain, a typed name",
       retain_config,
       {key::CTRL_HOME, 'o', 'f', 'f', '.', 'c', key::ENTER},
       "OFF.C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    // Stored in lower case, so only the command can have upper-cased it.
    std::strcpy(config_file_name, "my.cnf");
    KeyScript script(f.pc, c.keys);
    c.command();
    EXPECT_STREQ(config_file_name, c.name_after.c_str());
  }
  // The file was created under the capitals.
  FileFixture f;
  // Ctrl+Home before typing leaves only the typed letters in the field, so the name saved is
  // OFF.C.
  KeyScript script(f.pc, {key::CTRL_HOME, 'o', 'f', 'f', '.', 'c', key::ENTER});
  retain_config();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(f.drive_c.options().c_root))
    names.push_back(entry.path().filename().string());
  // The folder holds only the new file, so it was not also created under a lower-case name.
  EXPECT_EQ(names, std::vector<std::string>{"OFF.C"});
}

TEST(ConfigFile, OnlyLettersDigitsAndFileNamePunctuationCanBeTyped) {
  FileFixture f;
  const std::vector<uint16_t> typed = {
      key::CTRL_HOME, 'a', 'Z', '9', '-', '_', '.', '\\', ':', ' ', '/', '*', '?', '+', ';',
      key::ESCAPE};
  KeyScript script(f.pc, typed);
  load_and_use_config();
  // The last wait is the one for Escape, showing the field after all the other keys.
  const size_t last = script.waits() - 1;
  // Eight characters are kept, so 42 fill marks still make the 50-cell field on prompt row 12.
  EXPECT_EQ(script.row(last, 12), file_window(READ_TITLE, {"", prompt("aZ9-_.\\:", 42)})[12]);
  // Space, /, *, ?, + and ; are the six refused keys, one beep each.
  EXPECT_EQ(f.beeps(), 6u);
  // Escape left the stored name unchanged as VNTL.CNF.
  EXPECT_STREQ(config_file_name, "VNTL.CNF");
}

// A save that cannot be completed reports it, changes nothing in memory,
// and leaves whatever had the file's name exactly as it was: no file is
// deleted, nothing is written to a device, no temporary stays behind.
TEST(ConfigFile, ASaveThatFailsShowsThreeLinesAndLeavesTheSettingsAndTheFileAsTheyWere) {
  // The bytes a prepared file starts with, so any change to that file shows in folder_state.
  const std::string saved = bytes_of(unusual_record());
  struct Case {
    const char* name;
    std::string file_name;
    void (*prepare)(const FileFixture& f, const std::string& file_name, const std::string& saved);
    bool disk_full;  // the file may not grow beyond a few bytes
  } cases[] = {
      {"the name of an empty folder", "CONF.DIR",
       [](const FileFixture& f, const std::string& name, const std::string&) {
         std::filesystem::create_directory(f.host(name));
       },
       false},
      {"a link to a device that is always full", "FULL.CNF",
       [](const FileFixture& f, const std::string& name, const std::string&) {
         // Every write to /dev/full fails with ENOSPC, so the save fails while writing through the
         // link.
         std::filesystem::create_symlink("/dev/full", f.host(name));
       },
       false},
      {"a saved configuration on a disk that is full", "VNTL.CNF",
       [](const FileFixture& f, const std::string& name, const std::string& bytes) {
         f.drive_c.write(name, bytes);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    c.prepare(f, c.file_name, saved);
    // Snapshot of drive C's folder, including the folder, link or old file, to compare after the
    // failure.
    const std::vector<std::string> folder_before = folder_state(f.drive_c.options().c_root);
    std::strcpy(config_file_name, c.file_name.c_str());
    // An unsaved change, so any copy of pending into live would show.
    pending_config.secondary_background = 6;
    const ConfigRecord live = live_config, pending = pending_config;
    // Enter confirms the name; x dismisses the error box.
    KeyScript script(f.pc, {key::ENTER, 'x'});
    {
      // Scoped so the limit ends with the block, before folder_state reads the files.
      std::optional<FileSizeLimit> limit;
      // Ten bytes, fewer than the 74 a record needs, so the write fails partway.
      if (c.disk_full) limit.emplace(10);
      retain_config();
    }
    ASSERT_EQ(script.waits(), 2u);
    // The second window: the name that failed, the disk-space question and the prompt for a key.
    expect_rows(
        script, 1,
        file_window(SAVE_TITLE,
                    {"  Disk error!  Couldn't save " + c.file_name + "!",
                     "  Are you out of disk space?  Do you have a write protect on the diskette?",
                     "  Correct the problem and try to save again!  Press any key to continue."}));
    EXPECT_EQ(f.beeps(), 1u);
    EXPECT_TRUE(same(live_config, live));
    EXPECT_TRUE(same(pending_config, pending));
    EXPECT_EQ(folder_state(f.drive_c.options().c_root), folder_before);
  }
}

// A FIFO or a folder in place of the configuration file or either help index is treated as absent:
// the defaults stay, the indexes load nothing, and nothing waits for input.
TEST(ConfigFile, AFifoOrFolderAsConfigurationFileOrHelpIndexCountsAsMissing) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    FileFixture f;
    for (const char* name : {"VNTL.CNF", "VNTLHelp.INX", "VNTLMan.INX"}) {
      if (fifo)
        ASSERT_EQ(mkfifo(f.host(name).c_str(), 0600), 0);
      else
        std::filesystem::create_directory(f.host(name));
    }
    const std::string default_record = bytes_of(live_config);
    EXPECT_EQ(load_config_at_startup(), 1);
    EXPECT_EQ(bytes_of(live_config), default_record);
    EXPECT_EQ(load_help_index(), 0);
    EXPECT_EQ(load_manual_index(), 0);
    EXPECT_EQ(f.pc.screen.key_waits(), 0u);
  }
}

// Retain through a link of the user's own replaces the file the link leads
// to, in that file's folder, and keeps its permissions; the link stays.
TEST(ConfigFile, RetainSavesThroughALinkOfTheUsersOwnAndKeepsThePermissions) {
  namespace fs = std::filesystem;
  // umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t mask = umask(0);
  umask(mask);
  struct Case {
    const char* name;
    const char* link;    // VNTL.CNF is a link to the target; none: the target is VNTL.CNF
    const char* target;  // where the settings are saved
    mode_t mode;         // of the saved file before; 0: there is none
  } cases[] = {
      {"a link to a file of mode 0600", "dots/vantrel.cnf", "dots/vantrel.cnf", 0600},
      {"a link to a file of mode 0640", "home/dots/vantrel.cnf", "home/dots/vantrel.cnf", 0640},
      {"a file of mode 0600", nullptr, "VNTL.CNF", 0600},
      {"a link to a file not made yet", "dots/new.cnf", "dots/new.cnf", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    const fs::path root = f.drive_c.options().c_root;
    // The target's folder must exist first; in the plain-file case, this is the root itself.
    fs::create_directories(fs::path(f.host(c.target)).parent_path());
    if (c.mode) {
      f.drive_c.write(c.target, bytes_of(unusual_record()));
      // Modes other than the usual default, so keeping them is observable.
      fs::permissions(f.host(c.target), fs::perms(c.mode));
    }
    // Relative link targets resolve from the link's own folder, drive C's root.
    if (c.link) fs::create_symlink(c.link, f.host("VNTL.CNF"));
    pending_config.secondary_background = 6;
    KeyScript script(f.pc, {key::ENTER});
    retain_config();
    ASSERT_EQ(script.waits(), 1u);
    EXPECT_EQ(f.beeps(), 0u);
    EXPECT_TRUE(same(live_config, pending_config));
    const std::vector<uint8_t> saved = read_file(f.host(c.target).string());
    EXPECT_EQ(std::string(saved.begin(), saved.end()), bytes_of(pending_config));
    EXPECT_EQ(fs::status(f.host(c.target)).permissions(),
              fs::perms(c.mode ? c.mode : 0666 & ~mask));
    if (c.link) {
      ASSERT_TRUE(fs::is_symlink(f.host("VNTL.CNF")));
      // The link itself is kept and still points where it did.
      EXPECT_EQ(fs::read_symlink(f.host("VNTL.CNF")), c.link);
    }
    // No dot-named entry may remain in either the root or the target's folder.
    for (const fs::path& folder : {root, fs::path(f.host(c.target)).parent_path()})
      for (const std::string& entry : folder_state(folder))
        EXPECT_FALSE(entry.starts_with(".")) << "a temporary is left: " << entry;
  }
}

// A link that belongs to someone else is not written through: the box
// says so in place of its question about disk space.
TEST(ConfigFile, RetainRefusesALinkOfSomeoneElsesAndSaysWhy) {
  // Giving a link another owner with lchown needs root; otherwise the case cannot be set up.
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
  FileFixture f;
  const std::string saved = bytes_of(unusual_record());
  f.drive_c.write("SAVED.CNF", saved);
  std::filesystem::create_symlink("SAVED.CNF", f.host("VNTL.CNF"));
  // lchown changes the owner of the link itself, not of SAVED.CNF that it leads to.
  ASSERT_EQ(lchown(f.host("VNTL.CNF").c_str(), 65534, 65534), 0);
  const std::vector<std::string> folder_before = folder_state(f.drive_c.options().c_root);
  pending_config.secondary_background = 6;
  const ConfigRecord live = live_config, pending = pending_config;
  KeyScript script(f.pc, {key::ENTER, 'x'});
  retain_config();
  ASSERT_EQ(script.waits(), 2u);
  expect_rows(
      script, 1,
      file_window(SAVE_TITLE,
                  {"  Disk error!  Couldn't save VNTL.CNF!",
                   "  The file is a link that belongs to another user: it is not followed.",
                   "  Correct the problem and try to save again!  Press any key to continue."}));
  EXPECT_EQ(f.beeps(), 1u);
  EXPECT_TRUE(same(live_config, live));
  EXPECT_TRUE(same(pending_config, pending));
  EXPECT_EQ(folder_state(f.drive_c.options().c_root), folder_before);

  // A save that fails for want of room afterwards asks about room again.
  std::filesystem::remove(f.host("VNTL.CNF"));
  f.drive_c.write("VNTL.CNF", saved);
  KeyScript full(f.pc, {key::ENTER, 'x'});
  {
    FileSizeLimit limit(10);
    retain_config();
  }
  ASSERT_EQ(full.waits(), 2u);
  // Row 12 is the second inside row: the link message did not stay in place of the disk-space
  // question.
  EXPECT_EQ(full.row(1, 12),
            file_window(SAVE_TITLE, {"",
                                     "  Are you out of disk space?  Do you have a write "
                                     "protect on the diskette?"})[12]);
}

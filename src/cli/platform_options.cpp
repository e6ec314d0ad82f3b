/*
 * Parses the Linux command line into PlatformOptions. Each option's value is checked as it is
 * read, and everything that is not an option is handed on as a program argument. The combination
 * rules for --verify and --batch are checked once the whole line has been read. The first mistake
 * stops parsing and leaves its message in error.
 */
#include "cli/platform_options.h"

#include <charconv>
#include <filesystem>

#include "pc/disk_fault.h"

namespace cli {

const char* const USAGE_LINE =
    "usage: vantrel [-a IMAGE] [-b IMAGE] [-c DIR] [--mono] [--dos-version X.Y]\n"
    "               [--free-kb N] [--fault SPEC] [--drive-speed MODE] [--log FILE]\n"
    "               [--batch N] [--help] [--version] [CONFIG-FILE]\n"
    "       vantrel --verify MASTER COPY...\n";

const char* const HELP_TEXT =
    "Vantrel duplicates 5 1/4-inch DOS diskettes (160K, 180K, 320K, 360K) kept as\n"
    "image files or in a real drive: load a source once, then write as many\n"
    "verified copies as you like.\n"
    "\n"
    "  -a IMAGE, -b IMAGE  put a diskette image in drive A: or B:\n"
    "                      - an existing raw image of 160K, 180K, 320K, 360K (or\n"
    "                        720K, 1.2M, 1.44M, which Vantrel recognises and refuses)\n"
    "                      - a path that does not exist is a blank, unformatted\n"
    "                        diskette; its file appears when it is first written\n"
    "                      - IMAGE:ro, or a file you cannot write, is write-protected\n"
    "                      - a numbered pattern such as 'copies/copy-%02d.img' is an\n"
    "                        autoloader: each finished copy moves on to the next\n"
    "                        numbered blank (write %% for a % sign in a name)\n"
    "                      - .imd, .td0, .cqm, .dsk and other archives are read\n"
    "                        through libdsk, in a process of its own that a damaged\n"
    "                        file cannot harm Vantrel from; a new .imd, .td0, .cqm\n"
    "                        or .dsk is written as one\n"
    "                      - TYPE:IMAGE names libdsk's type where neither content\n"
    "                        nor name tells, e.g. imd:old.dat (also with :ro and\n"
    "                        patterns)\n"
    "                      - /dev/fd0 is the host's real diskette drive; other\n"
    "                        devices, pipes, sockets and folders are refused\n"
    "  -c DIR              the directory that is drive C: (default: the current one);\n"
    "                      the configuration file VNTL.CNF is looked for there\n"
    "  --mono              a monochrome display adapter instead of a colour one\n"
    "  --dos-version X.Y   the DOS version the program sees (default 3.30)\n"
    "  --free-kb N         free memory at start, in KB (default 560)\n"
    "  --fault SPEC        make a diskette fail, for trying out error handling:\n"
    "                        DRIVE:CYLINDER:HEAD[:SECTOR]:OPERATION[:STATUS[:COUNT]]\n"
    "                        DRIVE      a or b\n"
    "                        CYLINDER   0-79\n"
    "                        HEAD       0 or 1\n"
    "                        SECTOR     1-255 (default: the whole track)\n"
    "                        OPERATION  read, write, verify, format or any\n"
    "                        STATUS     a BIOS status in hex (default 10, CRC error;\n"
    "                                   03 write-protected, 04 sector not found,\n"
    "                                   80 not ready)\n"
    "                        COUNT      how many calls fail, 1-1000000 (default: all)\n"
    "                      May be given more than once. For example:\n"
    "                        --fault a:12:1:read  --fault b:0:0:3:write:03:3\n"
    "  --drive-speed MODE  how fast the diskette drives work:\n"
    "                        real     as a real drive: about 25 s to load a 360K\n"
    "                                 diskette, 40 s to write and verify a copy\n"
    "                                 (56 s when it formats the tracks too)\n"
    "                        fast     the same drive 21.5 times faster (default):\n"
    "                                 you still see every track go by\n"
    "                        instant  no drive time at all (the default of --batch)\n"
    "  --log FILE          append a line of JSON to FILE for each load and copy:\n"
    "                      time, drive, image, format, volume label, SHA-256 of\n"
    "                      the sector data (for a raw image, sha256sum of the\n"
    "                      file), result and error code, seconds; for a copy its\n"
    "                      number and the source's SHA-256 (see man vantrel)\n"
    "                      Example: --log run.log\n"
    "  --batch N           no full screen: load A:, then make N copies into B:\n"
    "                      as Copy B: does (1-9999; -a and -b needed), a line per\n"
    "                      copy on standard output, progress on standard error;\n"
    "                      exit status 0 when all N verified, else 1\n"
    "                      Example: --batch 12 -a master.img:ro -b 'c/c-%02d.img'\n"
    "  --verify MASTER     no full screen: compare each COPY named after MASTER\n"
    "                      with it sector by sector (images, archives, drives):\n"
    "                      COPY: identical, differs at cylinder C head H sector\n"
    "                      S, or unreadable; exit status 0 when all identical\n"
    "                      Example: --verify master.img c/c-01.img c/c-02.imd\n"
    "  --help, --version   this text; the version\n"
    "  CONFIG-FILE         the configuration file to use instead of VNTL.CNF: a name\n"
    "                      on drive C:, or the path of an existing file outside it,\n"
    "                      of at most 79 characters; it is read at start and\n"
    "                      Install > Retain saves to it (through a link of yours)\n"
    "\n"
    "While Vantrel runs, F12 changes or ejects the diskette in a drive; F1 gives\n"
    "help on the menus and in most windows; Esc on the menu bar leads to Quit.\n";

namespace {

// True only when the whole text is a decimal int: "12" gives 12, while "", "12x" and "+5" fail. A
// leading minus is accepted and left to the callers' range checks.
bool parse_int(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

// "3.30", "3.3" (also 3.30) or "2.11": DOS reports the minor version in hundredths.
bool parse_dos_version(const std::string& text, uint8_t& major, uint8_t& minor) {
  // Without a dot the minor version is 0, so "3" gives 3.00.
  const size_t dot = text.find('.');
  int a = 0, b = 0;
  if (dot == std::string::npos) {
    if (!parse_int(text, a)) return false;
  } else {
    const std::string fraction = text.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 2 || !parse_int(text.substr(0, dot), a) ||
        !parse_int(fraction, b))
      return false;
    // One fraction digit counts as tenths, so "3.3" gives minor 30, the same as "3.30"; a third
    // digit, as in "3.300", was refused above.
    if (fraction.size() == 1) b *= 10;
  }
  // Negative parts, which parse_int lets through, fail here, so "-1.5" is refused.
  if (a < 0 || a > 255 || b < 0 || b > 99) return false;
  major = uint8_t(a);
  minor = uint8_t(b);
  return true;
}

}  // namespace

// Walks args once, left to right. A later -a, -b, -c or other value option replaces an earlier
// one, while each --fault adds to the list.
std::optional<PlatformOptions> parse_platform_options(const std::vector<std::string>& args,
                                                      std::string& error) {
  PlatformOptions o;
  bool options_ended = false;
  bool speed_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An argument not starting with '-', an empty argument, a lone "-" and everything after "--"
    // are all program arguments; with --verify these become the copies.
    if (options_ended || a.empty() || a[0] != '-' || a == "-") {
      o.program_arguments.push_back(a);
      continue;
    }
    // Takes the next argument as the value whatever it looks like, so "-a --mono" names an image
    // called --mono. At the end of args it fails and sets error.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // "--" itself is consumed and never handed to the program.
    if (a == "--") {
      options_ended = true;
    } else if (a == "-a" || a == "-b") {
      if (!value(v)) return std::nullopt;
      o.drive_image[a == "-a" ? 0 : 1] = v;
    } else if (a == "-c") {
      if (!value(v)) return std::nullopt;
      std::error_code ec;
      // The C: root must already be a directory when the line is read; a failed check counts as
      // missing.
      if (!std::filesystem::is_directory(v, ec)) {
        error = "-c " + v + ": no such directory";
        return std::nullopt;
      }
      o.machine.c_root = v;
    } else if (a == "--mono") {
      o.machine.monochrome = true;
    } else if (a == "--dos-version") {
      if (!value(v)) return std::nullopt;
      if (!parse_dos_version(v, o.machine.dos_major, o.machine.dos_minor)) {
        error = "--dos-version " + v + ": expected a version such as 3.30";
        return std::nullopt;
      }
    } else if (a == "--free-kb") {
      if (!value(v)) return std::nullopt;
      int kb = 0;
      // A value that is not a plain number, or lies outside 0 to pc::MAX_FREE_KB, stops parsing.
      if (!parse_int(v, kb) || kb < 0 || kb > pc::MAX_FREE_KB) {
        error =
            "--free-kb " + v + ": expected a number from 0 to " + std::to_string(pc::MAX_FREE_KB);
        return std::nullopt;
      }
      o.machine.free_paragraphs = pc::paragraphs_for_kb(kb);
    } else if (a == "--fault") {
      if (!value(v)) return std::nullopt;
      pc::DiskFault fault;
      std::string reason;
      // The fault grammar and its reasons come from pc::parse_disk_fault; the message puts the
      // option and the given text before that reason.
      if (!pc::parse_disk_fault(v, fault, reason)) {
        error = "--fault " + v + ": " + reason;
        return std::nullopt;
      }
      o.faults.push_back(fault);
    } else if (a == "--drive-speed") {
      if (!value(v)) return std::nullopt;
      // Recorded before the check; this only matters to the batch default below, and a bad mode
      // returns here anyway.
      speed_given = true;
      const std::optional<pc::DriveSpeed> speed = pc::parse_drive_speed(v);
      if (!speed) {
        error = "--drive-speed " + v + ": expected real, fast or instant";
        return std::nullopt;
      }
      o.machine.drive_speed = *speed;
    } else if (a == "--log") {
      if (!value(v)) return std::nullopt;
      // An empty value, as from --log "", is refused rather than taken to mean no log.
      if (v.empty()) {
        error = "--log needs a file name";
        return std::nullopt;
      }
      o.log_file = v;
    } else if (a == "--batch") {
      if (!value(v)) return std::nullopt;
      // The count is parsed straight into the options, so 0 or a negative number is refused here,
      // and batch_copies stays 0 only when --batch is absent.
      if (!parse_int(v, o.batch_copies) || o.batch_copies < 1 ||
          o.batch_copies > MAX_BATCH_COPIES) {
        error = "--batch " + v + ": expected a number of copies from 1 to " +
                std::to_string(MAX_BATCH_COPIES);
        return std::nullopt;
      }
    } else if (a == "--verify") {
      if (!value(v)) return std::nullopt;
      o.verify_master = v;
    } else if (a == "--help" || a == "-h") {
      o.show_help = true;
    } else if (a == "--version") {
      o.show_version = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Help or version ends the checks and skips the combination rules below, so "--help --verify m"
  // is accepted without copies.
  if (o.show_help || o.show_version) return o;
  if (o.verify_master) {
    // An option that loads a drive, logs or injects a fault conflicts with --verify, which opens
    // MASTER and the copies itself.
    if (o.drive_image[0] || o.drive_image[1] || o.batch_copies || o.log_file || !o.faults.empty()) {
      error = "--verify reads files itself: it takes no -a, -b, --batch, --log or --fault";
      return std::nullopt;
    }
    // At least one copy must follow MASTER, or there is nothing to compare.
    if (o.program_arguments.empty()) {
      error = "--verify " + *o.verify_master + ": name the copies to compare after it";
      return std::nullopt;
    }
  }
  // A batch run copies from A: to B:, so both images are required. Its drives default to instant
  // unless --drive-speed was given anywhere on the line.
  if (o.batch_copies) {
    if (!o.drive_image[0] || !o.drive_image[1]) {
      error = "--batch needs the source in -a and the copies' diskette in -b";
      return std::nullopt;
    }
    if (!speed_given) o.machine.drive_speed = pc::DriveSpeed::Instant;
  }
  return o;
}

}  // namespace cli

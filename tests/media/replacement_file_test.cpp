/*
 * Tests claims and replacement files by looking only at the folder and at flock locks. A Claim
 * takes a name that is absent or holds an empty file nobody has locked, and keeps it locked while
 * the Claim lives. Anything else at the name is reported Taken and left alone. A ReplacementFile
 * writes to a hidden, locked temporary beside its destination, and commit puts that content at the
 * destination. Creating one also removes the folder's unlocked abandoned temporaries. HeldLock and
 * locked_by_someone each use their own open file description, which flock treats as a separate
 * holder, so they behave like another running process.
 */
#include "media/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using media::Claim;
using media::ReplacementFile;

namespace {

// Content for any file that must not be empty; reading it back later shows the file was left
// untouched.
const std::vector<uint8_t> BYTES = {'d', 'a', 't', 'a'};
// ROOM in the name-length test comes from this: 255 - 16 = 239 bytes of a destination name fit in
// its temporary's name.
constexpr size_t NAME_LIMIT = 255;  // bytes in a name, on the file systems tests run on

// A file opened and locked the way a running Vantrel holds its claims and
// temporaries, for as long as this lives.
class HeldLock {
 public:
  // The lock is taken on a new open file description, so any other open of the path, even in this
  // process, finds it held until the destructor closes the descriptor.
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// Reports whether some other open file description holds an exclusive flock on path, and false
// when the path cannot be opened. If the probe's own lock succeeds, closing the descriptor drops
// it, so probing leaves nothing held.
bool locked_by_someone(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // errno is read only after flock has failed; a failure other than EWOULDBLOCK counts as not
  // locked.
  const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) close(fd);
  return locked;
}

// What is at `path`: "nothing", "link", "folder", "empty" or "data".
std::string what_is_at(const std::string& path) {
  // symlink_status does not follow a link, so a link to a file and a dangling link both report
  // "link".
  const fs::file_status status = fs::symlink_status(path);
  if (!fs::exists(status)) return "nothing";
  if (fs::is_symlink(status)) return "link";
  if (fs::is_directory(status)) return "folder";
  return fs::file_size(path) == 0 ? "empty" : "data";
}

}  // namespace

TEST(Claims, ANewOrAbandonedEmptyFileIsClaimedAndAnythingElseIsTaken) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> prepare;  // makes what is at "c-01.img"
    Claim::Outcome outcome;
    const char* left;  // what is at the name afterwards
  } cases[] = {
      {"nothing", [](const TempDir&) {}, Claim::Outcome::Claimed, "empty"},
      {"an empty file nobody holds: a claim a killed run left",
       [](const TempDir& d) { write_file(d.file("c-01.img"), {}); }, Claim::Outcome::Claimed,
       "empty"},
      {"a file with something in it",
       [](const TempDir& d) { write_file(d.file("c-01.img"), BYTES); }, Claim::Outcome::Taken,
       "data"},
      {"a link to an empty file",
       [](const TempDir& d) {
         fs::create_directory(d.file("elsewhere"));
         write_file(d.file("elsewhere/empty"), {});
         // The link leads to an empty file nobody holds, which would be claimable if the link were
         // followed.
         fs::create_symlink(d.file("elsewhere/empty"), d.file("c-01.img"));
       },
       Claim::Outcome::Taken, "link"},
      {"a dangling link",
       [](const TempDir& d) { fs::create_symlink(d.file("nowhere"), d.file("c-01.img")); },
       Claim::Outcome::Taken, "link"},
      {"a folder", [](const TempDir& d) { fs::create_directory(d.file("c-01.img")); },
       Claim::Outcome::Taken, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("c-01.img");
    c.prepare(dir);
    // The names before the claim; afterwards the folder must hold exactly these plus c-01.img.
    const std::vector<std::string> before = names_in(dir.path);
    Claim::Outcome outcome{};
    const std::unique_ptr<Claim> claim = Claim::make(path, outcome);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(claim != nullptr, c.outcome == Claim::Outcome::Claimed);
    EXPECT_EQ(what_is_at(path), c.left);
    std::vector<std::string> expected = before;
    // A claim on nothing creates the name; when something was already there, the list must stay
    // unchanged.
    if (!std::count(expected.begin(), expected.end(), "c-01.img")) expected.push_back("c-01.img");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path), expected) << "nothing else made, no temporary left";
    if (!claim) continue;
    // lstat rather than stat, so the inode compared is the entry at the name itself.
    struct stat at_path {};
    ASSERT_EQ(lstat(path.c_str(), &at_path), 0);
    // Equal inode numbers show the claim holds the very file now at the name, not one that was
    // removed or replaced.
    EXPECT_EQ(claim->file().st_ino, at_path.st_ino) << "the claim is the file at the name";
    EXPECT_TRUE(locked_by_someone(path)) << "held while the claim lives";
  }
}

TEST(Claims, ALiveClaimIsNeverTakenAndAGoneOneIsFreeAgain) {
  TempDir dir;
  const std::string path = dir.file("c-01.img");
  Claim::Outcome outcome{};
  std::unique_ptr<Claim> first = Claim::make(path, outcome);
  ASSERT_EQ(outcome, Claim::Outcome::Claimed);
  // While first lives, its lock makes the same empty file count as held.
  EXPECT_EQ(Claim::make(path, outcome), nullptr);
  EXPECT_EQ(outcome, Claim::Outcome::Taken) << "another claim on the name lives";

  // Another program holds an empty file locked: not abandoned either.
  write_file(dir.file("c-02.img"), {});
  {
    HeldLock held(dir.file("c-02.img"));
    EXPECT_EQ(Claim::make(dir.file("c-02.img"), outcome), nullptr);
    EXPECT_EQ(outcome, Claim::Outcome::Taken);
  }

  // Destroying the Claim drops its lock but leaves the empty file at the name, and that empty,
  // unlocked file can be claimed again.
  first.reset();  // the run ends without removing it, as a killed one would
  EXPECT_FALSE(locked_by_someone(path));
  std::unique_ptr<Claim> again = Claim::make(path, outcome);
  EXPECT_EQ(outcome, Claim::Outcome::Claimed) << "taken up";
  EXPECT_NE(again, nullptr);
}

TEST(Claims, FailWithTheReasonWhenTheFileCannotBeMade) {
  TempDir dir;
  Claim::Outcome outcome{};
  errno = 0;
  // The parent folder "none" does not exist, so the file cannot be created and errno keeps the
  // reason.
  EXPECT_EQ(Claim::make(dir.file("none/c-01.img"), outcome), nullptr);
  EXPECT_EQ(outcome, Claim::Outcome::Failed);
  EXPECT_EQ(errno, ENOENT);
}

TEST(Temporaries, AreLockedWhileTheyLiveAndTheAbandonedOnesGoWhenTheFolderIsNextWritten) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  // What a killed run left, and what is not that.
  const std::vector<std::string> abandoned = {".old.img.vantrel-Ab3dE9", ".VNTL.CNF.vantrel-000000",
                                              ".a.vantrel-zzzzzz"};
  // Each abandoned name is hidden, ends in ".vantrel-" plus six letters or digits, is a regular
  // file and is unlocked; each kept name breaks one of these.
  const std::vector<std::string> kept = {
      ".live.img.vantrel-Qw3rTy",  // held by a running Vantrel
      ".x.img.vantrel-short",      // not what mkostemp makes
      ".x.img.vantrel-abc_de",     //
      "x.img.vantrel-Ab3dE9",      // not hidden
      ".x.img.vantrel-Ab3dE9x",    //
      ".y.img.vantrel-Ab3dE9",     // a link: never followed, never removed
      ".z.img.vantrel-Ab3dE9",     // a folder
  };
  for (const std::string& name : abandoned) write_file(dir.file(name), BYTES);
  for (const std::string& name : kept) {
    if (name.starts_with(".y."))
      fs::create_symlink(dir.file("folder"), dir.file(name));
    else if (name.starts_with(".z."))
      fs::create_directory(dir.file(name));
    else
      write_file(dir.file(name), BYTES);
  }
  // Held until the test ends, so the sweep done by create must see this temporary as live and keep
  // it.
  HeldLock live(dir.file(".live.img.vantrel-Qw3rTy"));

  std::unique_ptr<ReplacementFile> file = ReplacementFile::create(dir.file("new.img"), 0644);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> expected = kept;
  expected.push_back("folder");
  std::vector<std::string> now = names_in(dir.path);
  // The temporary's six-character suffix is not known in advance, so it is found by its prefix.
  const auto mine = std::find_if(now.begin(), now.end(), [](const std::string& name) {
    return name.starts_with(".new.img.vantrel-");
  });
  ASSERT_NE(mine, now.end()) << "the new temporary";
  EXPECT_TRUE(locked_by_someone(dir.file(*mine)));
  now.erase(mine);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(now, expected);
  for (const std::string& name : kept) {
    // Only regular files are read; the link and the folder among the kept names have no content to
    // compare.
    if (fs::is_regular_file(fs::symlink_status(dir.file(name)))) {
      EXPECT_EQ(read_file(dir.file(name)), BYTES) << name;
    }
  }

  // The folder a link leads to is not written: what is there stays.
  write_file(dir.file("folder/.old.img.vantrel-Ab3dE9"), BYTES);
  // The second create must not reach through the .y. link into folder, so the abandoned-looking
  // file placed there survives.
  ASSERT_NE(ReplacementFile::create(dir.file("other.img"), 0644), nullptr);
  EXPECT_EQ(read_file(dir.file("folder/.old.img.vantrel-Ab3dE9")), BYTES);
}

TEST(Temporaries, FitBesideADestinationOfAnyLegalName) {
  // "." + name + ".vantrel-XXXXXX": 16 bytes besides the name.
  constexpr size_t ROOM = NAME_LIMIT - 16;
  const std::string bar = "\xE2\x96\xAC";  // ▬: one character, three bytes
  struct Case {
    std::string name;
    size_t kept;  // bytes of the name in the temporary's
  } cases[] = {
      {"a", 1},
      {std::string(ROOM, 'n'), ROOM},
      {std::string(ROOM + 1, 'n'), ROOM},
      {std::string(250, 'n'), ROOM},
      {std::string(NAME_LIMIT, 'n'), ROOM},
      {std::string(ROOM - 1, 'n') + bar, ROOM - 1},  // not cut inside the character
      {std::string(ROOM, 'n') + bar, ROOM},
  };
  // With ROOM = 239, names of 240, 250 or 255 bytes keep their first 239 bytes. 238 n's plus the
  // three-byte bar make 241 bytes, and a cut at 239 would split the bar, so only the 238 n's are
  // kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    TempDir dir;
    const std::string destination = dir.file(c.name);
    write_file(destination, BYTES);
    std::unique_ptr<ReplacementFile> file = ReplacementFile::create(destination, 0644);
    ASSERT_NE(file, nullptr) << std::strerror(errno);
    std::vector<std::string> names = names_in(dir.path);
    ASSERT_EQ(names.size(), 2u);
    // The folder holds only the destination and its temporary, so the temporary is whichever name
    // is not the destination.
    const std::string temporary = names[0] == c.name ? names[1] : names[0];
    EXPECT_EQ(temporary.size(), c.kept + 16);
    EXPECT_EQ(temporary.substr(0, c.kept + 1), "." + c.name.substr(0, c.kept));
    EXPECT_EQ(temporary.substr(c.kept + 1, 9), ".vantrel-");

    ASSERT_EQ(write(file->fd(), "new", 3), 3);
    // commit leaves the new content at the destination and no temporary behind, even when the
    // destination's name was cut to build the temporary's name.
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(read_file(destination), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{c.name});
  }
}

TEST(Temporaries, ReplacementsKeepTheModeOfTheFileTheyReplace) {
  TempDir dir;
  // The umask can only be read by setting it, so it is set to 0 and put straight back, leaving
  // mask with the process's value.
  const mode_t mask = umask(0);
  umask(mask);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> prepare;
    mode_t mode;
  } cases[] = {
      {"a file of mode 0600",
       [](const std::string& p) {
         write_file(p, BYTES);
         chmod(p.c_str(), 0600);
       },
       0600},
      {"a file of mode 0751",
       [](const std::string& p) {
         write_file(p, BYTES);
         chmod(p.c_str(), 0751);
       },
       0751},
      {"nothing", [](const std::string&) {}, mode_t(0666 & ~mask)},
      {"a link", [&](const std::string& p) { fs::create_symlink("/etc/passwd", p); },
       mode_t(0666 & ~mask)},
  };
  // With no file or a link the expected mode is 0666 without the umask bits, for example 0644
  // under a umask of 022; the mode of the link's target is not used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("file");
    fs::remove(path);
    c.prepare(path);
    EXPECT_EQ(ReplacementFile::mode_to_keep(path), c.mode);
  }
}

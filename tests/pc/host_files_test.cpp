/*
 * Tests of the host-file helpers. open_regular_file opens only regular files, reached directly or
 * through a link. open_replacement writes to a temporary that takes the target's place only at a
 * successful fclose, keeping the old permissions, and when a write fails it leaves the old file
 * and no temporary. It also refuses links, directories and FIFOs. write_target follows the user's
 * own links, relative, absolute or chained, to the file they lead to; it refuses loops and links
 * owned by another user, reporting why.
 */
#include "pc/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The zero and 0xFF bytes make comparisons exact for binary content, not just text.
const std::vector<uint8_t> OLD_BYTES = {'o', 'l', 'd', 0, 0xFF};

// Writes `size` bytes of 'n' through `file` and closes it; the result of fclose.
int write_and_close(std::FILE* file, size_t size) {
  // fputc results are ignored, so a failed write shows up only in fclose's result.
  for (size_t i = 0; i < size; ++i) std::fputc('n', file);
  return std::fclose(file);
}

}  // namespace

TEST(RegularFiles, AreTheOnlyOnesOpenedForReading) {
  TempDir dir;
  write_file(dir.file("plain"), OLD_BYTES);
  fs::create_directory(dir.path / "folder");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path / "zeros");
  fs::create_symlink(dir.path / "plain", dir.path / "link");
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {{"plain", true}, {"link", true},   {"folder", false},
               {"fifo", false}, {"zeros", false}, {"missing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = pc::open_regular_file(dir.path / c.name, "rb");
    EXPECT_EQ(file != nullptr, c.opened);
    if (!file) continue;
    // The first byte 'o' shows that the plain file's content was opened, also through the link.
    EXPECT_EQ(std::fgetc(file), 'o');
    std::fclose(file);
  }
}

TEST(Replacement, TakesThePlaceOfTheOldFileOnlyWhenClosed) {
  TempDir dir;
  write_file(dir.file("VNTL.CNF"), OLD_BYTES);
  std::FILE* file = pc::open_replacement(dir.path / "VNTL.CNF");
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  // Flushing pushes "new" out of the stdio buffer, so the unchanged target shows that the bytes
  // went elsewhere.
  ASSERT_EQ(std::fflush(file), 0);
  EXPECT_EQ(read_file(dir.file("VNTL.CNF")), OLD_BYTES) << "a crash now leaves the old file";
  ASSERT_EQ(std::fclose(file), 0);
  EXPECT_EQ(read_file(dir.file("VNTL.CNF")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  // Only the target name is left, so the temporary was renamed rather than left beside it.
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"VNTL.CNF"});

  // A new file gets the permissions fopen would give it.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(write_and_close(pc::open_replacement(dir.path / "NEW.CNF"), 3), 0);
  EXPECT_EQ(fs::status(dir.path / "NEW.CNF").permissions(), fs::perms(0666 & ~mask));
}

TEST(Replacement, AWriteThatFailsLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  write_file(dir.file("VNTL.CNF"), OLD_BYTES);
  std::FILE* file = pc::open_replacement(dir.path / "VNTL.CNF");
  ASSERT_NE(file, nullptr);
  int closed = 0;
  {
    FileSizeLimit limit(10);
    // 100,000 bytes overflow the stdio buffer, so writes reach the file during the loop and hit
    // the 10-byte limit. fclose then reports EOF.
    closed = write_and_close(file, 100'000);  // more than one stdio buffer
  }
  EXPECT_EQ(closed, EOF);
  EXPECT_EQ(read_file(dir.file("VNTL.CNF")), OLD_BYTES);
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"VNTL.CNF"});
}

TEST(Replacement, NeverFollowsOrReplacesWhatIsNotARegularFile) {
  TempDir dir;
  write_file(dir.file("target"), OLD_BYTES);
  fs::create_symlink(dir.path / "target", dir.path / "link");
  fs::create_symlink(dir.path / "nowhere", dir.path / "dangling");
  fs::create_directory(dir.path / "folder");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "dangling", "folder", "fifo"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pc::open_replacement(dir.path / name), nullptr);
  }
  EXPECT_EQ(read_file(dir.file("target")), OLD_BYTES);
  EXPECT_TRUE(fs::is_symlink(dir.path / "link"));
  // The dangling link was not followed, so nothing was created at its destination.
  EXPECT_FALSE(fs::exists(dir.path / "nowhere"));
  EXPECT_EQ(names_in(dir.path),
            (std::vector<std::string>{"dangling", "fifo", "folder", "link", "target"}));
}

TEST(Replacement, KeepsThePermissionsOfTheFileItReplaces) {
  for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    write_file(dir.file("VNTL.CNF"), OLD_BYTES);
    ASSERT_EQ(chmod(dir.file("VNTL.CNF").c_str(), mode), 0);
    ASSERT_EQ(write_and_close(pc::open_replacement(dir.path / "VNTL.CNF"), 3), 0);
    EXPECT_EQ(read_file(dir.file("VNTL.CNF")), (std::vector<uint8_t>{'n', 'n', 'n'}));
    EXPECT_EQ(fs::status(dir.path / "VNTL.CNF").permissions(), fs::perms(mode));
  }
}

TEST(WriteTarget, IsTheFileTheUsersOwnLinksLeadTo) {
  TempDir dir;
  fs::create_directories(dir.path / "dots");
  write_file(dir.file("dots/vantrel.cnf"), OLD_BYTES);
  fs::create_symlink("dots/vantrel.cnf", dir.path / "relative.cnf");
  fs::create_symlink(dir.path / "dots/vantrel.cnf", dir.path / "absolute.cnf");
  fs::create_symlink("relative.cnf", dir.path / "chain.cnf");
  fs::create_symlink("../dots/vantrel.cnf", dir.path / "dots/up.cnf");
  fs::create_symlink("dots/new.cnf", dir.path / "dangling.cnf");
  fs::create_symlink("loop-b", dir.path / "loop-a");
  fs::create_symlink("loop-a", dir.path / "loop-b");
  const fs::path target = dir.path / "dots/vantrel.cnf";
  struct Case {
    const char* name;
    // Relative links resolve from the link's own folder, so dots/up.cnf's `..` leads back to dots.
    // A dangling link yields the file it names, so a write would create it, and the loop yields
    // none.
    std::optional<fs::path> target;  // none: refused
  } cases[] = {
      {"plain.cnf", dir.path / "plain.cnf"},  // no file yet: itself
      {"dots/vantrel.cnf", target},
      {"relative.cnf", target},
      {"absolute.cnf", target},
      {"chain.cnf", target},
      {"dots/up.cnf", target},
      {"dangling.cnf", dir.path / "dots/new.cnf"},
      {"loop-a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string refusal;
    const std::optional<fs::path> found = pc::write_target(dir.path / c.name, refusal);
    // Normalising removes `..` and `.` steps, so equal files compare equal. A refusal message is
    // expected exactly when no target is found.
    EXPECT_EQ(found.value_or(fs::path()).lexically_normal(), c.target.value_or(fs::path()));
    EXPECT_EQ(refusal.empty(), c.target.has_value()) << refusal;
  }
}

TEST(WriteTarget, IsNoneThroughALinkThatBelongsToSomeoneElse) {
  // lchown changes the link itself, not its target, to user and group 65534.
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
  TempDir dir;
  write_file(dir.file("theirs.cnf"), OLD_BYTES);
  fs::create_symlink(dir.path / "theirs.cnf", dir.path / "VNTL.CNF");
  ASSERT_EQ(lchown(dir.file("VNTL.CNF").c_str(), 65534, 65534), 0);
  // Our own link to theirs is refused as well: any foreign link on the chain stops the walk.
  fs::create_symlink("VNTL.CNF", dir.path / "mine.cnf");  // one of ours leading to it
  for (const char* name : {"VNTL.CNF", "mine.cnf"}) {
    SCOPED_TRACE(name);
    std::string refusal;
    EXPECT_FALSE(pc::write_target(dir.path / name, refusal));
    EXPECT_EQ(refusal, "The file is a link that belongs to another user: it is not followed.");
  }
}

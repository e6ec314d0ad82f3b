/*
 * Tests of pc::DosFiles, which maps DOS file names onto a host folder that stands for drive C:.
 * Each test gets a fresh root holding a mixed-case Help/VntlHelp.inx and an installed/VNTLMan.TXT.
 * The tests check four things: how names resolve in any case and spelling, how writes choose a
 * file name, how reads fall back on the second (append) directory, and that only regular files are
 * opened. The last test checks that a name bound with name_host_file reaches its host file from
 * any case.
 */
#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DosFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs apart, and remove_all clears what a crashed run with
    // the same id left behind.
    root = fs::temp_directory_path() / ("vantrel-dosfiles-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Help");
    fs::create_directories(root / "installed");
    // The mixed case, unlike any spelling the tests use, shows that lookups match names regardless
    // of case.
    std::ofstream(root / "Help" / "VntlHelp.inx") << "index";
    std::ofstream(root / "installed" / "VNTLMan.TXT") << "manual";
  }
  void TearDown() override { fs::remove_all(root); }

  // Reads up to EOF and closes `f`, so callers can pass the result of open directly.
  std::string read_all(std::FILE* f) {
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
    std::fclose(f);
    return s;
  }

  fs::path root;
};

}  // namespace

TEST_F(DosFilesTest, MapsDriveCAndBareNamesOntoTheRootMatchingCase) {
  pc::DosFiles files(root, {});
  // Five spellings of one file: with or without `C:` and a separator, forward or back slashes, `.`
  // components, and `..` past the root, which stays at the root.
  for (const char* name : {"C:\\HELP\\VNTLHELP.INX", "help\\vntlhelp.inx", "C:HELP/VNTLHelp.INX",
                           "C:\\..\\..\\HELP\\VNTLHELP.INX", ".\\Help\\.\\VNTLHelp.INX"}) {
    SCOPED_TRACE(name);
    auto path = files.host_path(name);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, root / "Help" / "VntlHelp.inx");
  }
  // Other drives have no host path, and neither has the bare root of C:.
  EXPECT_FALSE(files.host_path("A:\\VNTL.CNF"));
  EXPECT_FALSE(files.host_path("B:VNTLHELP.INX"));
  EXPECT_FALSE(files.host_path("C:\\"));
}

TEST_F(DosFilesTest, NewFilesTakeTheNameAsWritten) {
  pc::DosFiles files(root, {});
  std::FILE* f = files.open("C:\\HELP\\New.Cnf", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::exists(root / "Help" / "New.Cnf"));
  // A missing directory is not created, so the open fails.
  EXPECT_EQ(files.open("C:\\NOSUCHDIR\\X.CNF", "wb"), nullptr);
  // Writing again replaces the file under its existing name.
  f = files.open("help\\NEW.CNF", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("again", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(read_all(files.open("C:\\HELP\\New.Cnf", "rb")), "again");
  // The existing New.Cnf matched case-insensitively, so no second file was made in the case typed.
  EXPECT_FALSE(fs::exists(root / "Help" / "NEW.CNF"));
}

TEST_F(DosFilesTest, ReadsFallBackOnTheAppendDirectoryByBareName) {
  pc::DosFiles files(root, root / "installed");
  EXPECT_EQ(files.open("C:\\NOWHERE\\vntlman.txt", "rb"), nullptr) << "only when asked for";
  std::FILE* f = files.open_appended("C:\\NOWHERE\\vntlman.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "manual");
  std::FILE* written = files.open("VNTLMAN.TXT", "wb");  // writes go to the root
  ASSERT_NE(written, nullptr);
  std::fclose(written);
  EXPECT_TRUE(fs::exists(root / "VNTLMAN.TXT"));
  EXPECT_EQ(files.open_appended("A:VNTLMAN.TXT", "rb"), nullptr);  // diskettes are not appended
}

TEST_F(DosFilesTest, OnlyRegularFilesAreReadAlsoInTheAppendDirectory) {
  pc::DosFiles files(root, root / "installed");
  fs::create_directory(root / "VNTLHELP.TXT");
  // A directory in the root, a FIFO in the append directory and a link to a device each share a
  // name with a lookup, and none is opened.
  ASSERT_EQ(mkfifo((root / "installed" / "VNTLHelp.TXT").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root / "VNTL.CNF");
  for (const char* name : {"VNTLHelp.TXT", "VNTL.CNF", "C:\\HELP"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files.open_appended(name, "rb"), nullptr);
  }
  EXPECT_EQ(files.open("VNTL.CNF", "wb"), nullptr) << "a link to a device is not written through";
  EXPECT_EQ(files.open("VNTL.CNF", "ab"), nullptr);
  EXPECT_TRUE(fs::is_symlink(root / "VNTL.CNF"));
}

TEST_F(DosFilesTest, ANameGivenAHostFileMeansThatFileInAnyCase) {
  pc::DosFiles files(root, root / "installed");
  const fs::path outside = root / "installed" / "green.cnf";
  std::ofstream(outside) << "green";
  // The bound name is a host-style path. Lookups of it ignore case, and reads and writes go to
  // `outside`.
  files.name_host_file("/home/me/green.cnf", outside);
  EXPECT_EQ(files.host_path("/HOME/ME/GREEN.CNF"), outside);
  EXPECT_EQ(read_all(files.open("/home/me/green.cnf", "rb")), "green");
  std::FILE* f = files.open("/HOME/ME/GREEN.CNF", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("saved", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(read_all(files.open("/home/me/green.cnf", "rb")), "saved");
  EXPECT_FALSE(fs::exists(root / "home")) << "nothing was written on drive C:";
  EXPECT_EQ(files.host_path("green.cnf"), root / "green.cnf") << "other names are as before";
}

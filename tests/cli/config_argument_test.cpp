/*
 * Tests cli::config_argument, which decides whether a configuration file argument names a host
 * file outside the C: root or is left to the program as a DOS name, and which refuses arguments
 * the program could not use. The fixture builds a fresh folder for each test, with a root
 * subfolder as drive C, plain files, a folder named like a file, a file link and a folder link
 * pointing back up. It makes the root the current folder and restores the previous one afterwards.
 */
#include "cli/config_argument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using cli::config_argument;

namespace {

constexpr size_t LONGEST = 79;  // the longest name the program holds

// A folder with the C: root inside it, a configuration file in each, and the
// current folder set to the root for the time of a test.
class ConfigArgumentTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs apart, and remove_all clears anything an earlier
    // run left.
    home = fs::temp_directory_path() / ("vantrel-config-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "root" / "sub");
    fs::create_directory(home / "folder.cnf");
    for (const char* file : {"green.cnf", "root/sub/blue.cnf"}) std::ofstream(home / file) << "x";
    // link.cnf leads to green.cnf, and root/up leads back to home, so "up/link.cnf" leaves the
    // root through a folder link.
    fs::create_symlink(home / "green.cnf", home / "link.cnf");
    fs::create_directory_symlink(home, home / "root" / "up");
    saved = fs::current_path();
    fs::current_path(home / "root");
  }
  void TearDown() override {
    // The current folder is moved back out before the folder tree is removed.
    fs::current_path(saved);
    fs::remove_all(home);
  }

  fs::path home, saved;
};

}  // namespace

TEST_F(ConfigArgumentTest, HostPathsOutsideDriveCNameTheirFile) {
  struct Case {
    const char* name;
    std::string argument;
    fs::path host_file;  // empty: left to the program
  } cases[] = {
      {"a DOS name", "GREEN.CNF", {}},
      {"a DOS name with a drive", "C:\\SUB\\BLUE.CNF", {}},
      {"a relative path inside the root", "sub/blue.cnf", {}},
      {"an absolute path", (home / "green.cnf").string(), home / "green.cnf"},
      {"an absolute path inside the root", (home / "root/sub/blue.cnf").string(),
       home / "root/sub/blue.cnf"},
      {"a relative path out of the root", "../green.cnf", home / "green.cnf"},
      {"a link: the link, not what it leads to", (home / "link.cnf").string(), home / "link.cnf"},
      {"a folder's link resolved, the file's kept", "up/link.cnf", home / "link.cnf"},
      {"a DOS name of the longest length", std::string(LONGEST, 'N'), {}},
  };
  // A missing host_file means the argument is left for the program to open through drive C;
  // value_or compares that case as an empty path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::ConfigArgument config = config_argument(c.argument, ".", LONGEST);
    EXPECT_EQ(config.refusal, "");
    EXPECT_EQ(config.host_file.value_or(fs::path()), c.host_file);
  }
}

// Every refusal carries the argument in its message and never returns a host file.
TEST_F(ConfigArgumentTest, RefusesAHostPathTheProgramCouldNotRead) {
  struct Case {
    const char* name;
    std::string argument;
    std::string refusal;
  } cases[] = {
      {"missing", "../nosuch.cnf", "configuration file ../nosuch.cnf: no such file"},
      {"in a missing folder", "/nonexistent/green.cnf",
       "configuration file /nonexistent/green.cnf: no such file"},
      {"a folder", "../folder.cnf", "configuration file ../folder.cnf: not a regular file"},
      {"a name too long for the program", std::string(LONGEST + 1, 'N'),
       "configuration file " + std::string(LONGEST + 1, 'N') +
           ": the name may be at most 79 characters long"},
      {"a path too long, though it exists", "../" + std::string(LONGEST - 2, '/') + "green.cnf",
       "configuration file ../" + std::string(LONGEST - 2, '/') +
           "green.cnf: the name may be at most 79 characters long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::ConfigArgument config = config_argument(c.argument, ".", LONGEST);
    EXPECT_EQ(config.refusal, c.refusal);
    EXPECT_FALSE(config.host_file);
  }
}

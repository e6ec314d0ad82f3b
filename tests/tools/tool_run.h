// Running a command line from a test: its exit status and what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <initializer_list>
#include <string>

struct ToolRun {
  int status = -1;     // exit status; −1 when it could not be run
  std::string output;  // standard output and standard error
};

// fsck.fat lives in /usr/sbin, which a user's PATH may lack.
inline ToolRun run_tool(const std::string& command) {
  ToolRun run;
  FILE* pipe = popen(("PATH=\"$PATH:/usr/sbin:/sbin\"; " + command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The interoperability tests' oracles, mtools and dosfstools, are part of
// the test set: a missing one fails the test, as
// ASSERT_TRUE(installed({"mformat", "fsck.fat"})).
inline testing::AssertionResult installed(std::initializer_list<const char*> programs) {
  for (const char* name : programs)
    if (run_tool(std::string("command -v ") + name + " >/dev/null").status != 0)
      return testing::AssertionFailure()
             << name << " is not installed: the interoperability tests need mtools and "
             << "dosfstools (bash scripts/test installs them)";
  return testing::AssertionSuccess();
}

// Running a command line from a test: its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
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

// Whether a program is on the PATH.
inline bool have_program(const std::string& name) {
  return run_tool("command -v " + name + " >/dev/null").status == 0;
}

// Independent tools as oracles: sha256sum for the SHA-256 of a file, and
// libdsk's dsktrans to turn a raw image into an archive. A tool that is
// missing fails the test that needs it (bash scripts/test installs them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The 64 hex digits sha256sum prints for `path`; empty (and a failure) when it cannot.
inline std::string sha256sum_of(const std::string& path) {
  std::FILE* pipe = popen(("sha256sum " + quoted(path)).c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run sha256sum";
    return {};
  }
  char digits[65] = {};
  const size_t got = std::fread(digits, 1, 64, pipe);
  pclose(pipe);
  if (got != 64) ADD_FAILURE() << "sha256sum gave no figure for " << path;
  return got == 64 ? std::string(digits, 64) : std::string();
}

// `raw` written as an archive of libdsk's type `type` at `archive`.
inline bool dsktrans(const std::string& raw, const std::string& type, const std::string& archive) {
  const std::string command =
      "dsktrans -otype " + type + " " + quoted(raw) + " " + quoted(archive) + " >/dev/null 2>&1";
  const bool done = std::system(command.c_str()) == 0;
  if (!done) ADD_FAILURE() << "dsktrans (libdsk-utils) could not write " << archive;
  return done;
}

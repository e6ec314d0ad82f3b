// File permissions stop every user but root. A test of what they stop runs
// its case as a user without privileges: as itself when it is one, else,
// when the suite runs as root, in a child process that has given root up
// for the user "nobody" the way setpriv does (groups cleared, then group
// and user ids set for good).
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

// Runs `body` as a user without privileges, to whom `folder` (the test's
// own) is handed over first, so that the case can make its files there.
// What the body finds wrong fails the test.
inline void as_unprivileged_user(const std::filesystem::path& folder,
                                 const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to run the case as";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  ASSERT_EQ(chown(folder.c_str(), uid, gid), 0) << folder;
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0 || geteuid() == 0)
      _exit(2);
    prctl(PR_SET_DUMPABLE, 1);  // the sanitizers read /proc/self
    body();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the case as user nobody failed (status " << status << ")";
}

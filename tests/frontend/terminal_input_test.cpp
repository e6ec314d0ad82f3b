/*
 * Checks TerminalInput, which reads keys from a file descriptor within a time limit and sorts each
 * read into Read, Interrupted or Closed. It also checks terminal_session, which puts a terminal's
 * saved settings back when the program crashes. read_outcome is tested alone as the rule mapping a
 * read() result and errno to an outcome. The other tests use a real pipe, a closed descriptor, a
 * rain of SIGALRM and a pseudo-terminal in a forked child. Pipe and AlarmRain clean up in their
 * destructors, so a failed assertion still closes descriptors and stops the timer.
 */
#include "frontend/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "frontend/terminal_session.h"

using frontend::TerminalInput;
using Result = TerminalInput::Result;

namespace {

// Reduces keys to their codes, with 0 for a key that has none, so a read can be compared with the
// bytes typed.
std::vector<uint16_t> codes(const std::vector<frontend::Key>& keys) {
  std::vector<uint16_t> result;
  for (const frontend::Key& k : keys) result.push_back(k.code.value_or(0));
  return result;
}

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  // Closing the writer makes the reader see end of file; setting it to -1 keeps the destructor
  // from closing it a second time.
  void close_writer() {
    close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

// SIGALRM every millisecond while it lives, caught by a handler that does
// nothing, so that a waiting poll() is interrupted.
class AlarmRain {
 public:
  // The handler is empty, so the signal's only effect is to break a blocking call with EINTR;
  // SIGALRM's default action would end the test process.
  AlarmRain() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &saved_);
    // First expiry after 1 ms, then every 1 ms; each pair is seconds and microseconds.
    const itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  // The timer stops before the old action returns, so no SIGALRM can arrive under the default
  // action and kill the test.
  ~AlarmRain() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  AlarmRain(const AlarmRain&) = delete;
  AlarmRain& operator=(const AlarmRain&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace

// Bytes read win over errno, and EAGAIN or EWOULDBLOCK count as a read of nothing. EINTR alone
// gives Interrupted, while zero bytes and errors such as EIO or EBADF close.
TEST(TerminalInput, OnlyEndOfFileOrARealErrorClosesTheTerminal) {
  struct Case {
    ssize_t n;
    int error;
    Result result;
  } cases[] = {
      {1, 0, Result::Read},
      {256, EINTR, Result::Read},        // errno is not looked at after bytes
      {0, 0, Result::Closed},            // end of file
      {-1, EINTR, Result::Interrupted},  // a signal came first
      {-1, EAGAIN, Result::Read},        // nothing to read after all
      {-1, EWOULDBLOCK, Result::Read},
      {-1, EIO, Result::Closed},  // the terminal hung up
      {-1, EBADF, Result::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", errno " << c.error);
    EXPECT_EQ(frontend::read_outcome(c.n, c.error), c.result);
  }
}

// A zero wait with nothing typed returns Read and no keys, and Enter arrives as code 13. After the
// writer closes, the next read is Closed and adds nothing.
TEST(TerminalInput, ReadsKeysUntilTheOtherEndCloses) {
  Pipe keys_in;
  TerminalInput input(keys_in.fds[0]);
  std::vector<frontend::Key> keys;
  EXPECT_EQ(input.read(0, keys), Result::Read);
  EXPECT_TRUE(keys.empty()) << "nothing typed yet";
  ASSERT_EQ(write(keys_in.fds[1], "ab\r", 3), 3);
  EXPECT_EQ(input.read(1000, keys), Result::Read);
  EXPECT_EQ(codes(keys), (std::vector<uint16_t>{'a', 'b', 13}));
  keys_in.close_writer();
  keys.clear();
  EXPECT_EQ(input.read(1000, keys), Result::Closed);
  EXPECT_TRUE(keys.empty());
}

// A signal every millisecond ends the 60-second wait as Interrupted long before its time. The
// descriptor stays open, so the next read gets the byte written afterwards.
TEST(TerminalInput, ASignalWhileItWaitsInterruptsAndClosesNothing) {
  Pipe keys_in;
  TerminalInput input(keys_in.fds[0]);
  std::vector<frontend::Key> keys;
  {
    AlarmRain alarms;
    EXPECT_EQ(input.read(60'000, keys), Result::Interrupted);
  }
  ASSERT_EQ(write(keys_in.fds[1], "x", 1), 1);
  EXPECT_EQ(input.read(1000, keys), Result::Read) << "the terminal is still there";
  EXPECT_EQ(codes(keys), std::vector<uint16_t>{'x'});
}

// Both pipe ends are closed before TerminalInput gets the read end, so its number is invalid, and
// reading must yield Closed rather than wait.
TEST(TerminalInput, AnInvalidDescriptorIsAClosedTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  TerminalInput input(fds[0]);
  std::vector<frontend::Key> keys;
  EXPECT_EQ(input.read(1000, keys), Result::Closed);
}

// A crash gives the terminal the program read its keys from its settings
// back: that terminal's, not those of standard input.
TEST(TerminalSession, ACrashRestoresTheSettingsOfTheTerminalTheyWereSavedFrom) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);
  // The slave starts in canonical mode, so a terminal left raw would show up in the comparison
  // below.
  ASSERT_TRUE(before.c_lflag & ICANON);

  // The child stands in for the program: it saves the terminal's settings, switches it to raw mode
  // and dies of SIGILL with core dumps off. Its standard input is /dev/null, so settings restored
  // there would never reach the terminal.
  const pid_t program = fork();
  if (program == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);  // standard input is some other file
    frontend::terminal_session::begin(terminal);
    termios raw = before;
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    raise(SIGILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGILL) << "it died of the crash";
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  // The flags equal those before raw mode, so the restore happened in the crashing child, on the
  // terminal passed to begin.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(terminal);
  close(master);
}

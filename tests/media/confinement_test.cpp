// What a libdsk worker can and cannot do once it is shut in: each case runs
// in a child process of its own that confines itself, tries one thing and
// tells by its exit how that went.
#include "media/confinement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include "support/temp_dir.h"

namespace {

using media::WorkerTask;

// How a child ended: its exit status, or the signal that killed it.
struct Ending {
  // -1 marks a child that was killed rather than exited; 0 marks a child that was not killed.
  int status = -1;
  int signal = 0;
  bool operator==(const Ending&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Ending& e) {
  return out << (e.signal ? "signal " : "exit ") << (e.signal ? e.signal : e.status);
}

constexpr int SUCCEEDED = 0;
Ending exited(int status) { return {status, 0}; }
Ending killed(int signal) { return {-1, signal}; }
// The exit status of a call that failed with `error`.
Ending failed_with(int error) { return exited(100 + error); }

// Runs `attempt` confined for `task`: 0 when it succeeded, 100 + errno
// when it failed.
Ending confined(WorkerTask task, const std::function<bool()>& attempt) {
  // The child confines itself, makes one attempt and ends with _exit, so no test-framework cleanup
  // runs in it; exit 99 means confinement itself failed.
  const pid_t pid = fork();
  if (pid == 0) {
    std::string error;
    if (!media::confine_worker(task, error)) _exit(99);
    // Cleared, so an attempt that returns false without setting errno exits with 100 rather than a
    // stale code.
    errno = 0;
    _exit(attempt() ? SUCCEEDED : 100 + errno);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Signals are kept apart from exits, since a forbidden system call kills with SIGSYS and an
  // oversized write with SIGXFSZ.
  return WIFSIGNALED(status) ? killed(WTERMSIG(status)) : exited(WEXITSTATUS(status));
}

TEST(Confinement, AWorkerDoesWhatItsTaskNeedsAndNothingElse) {
  TempDir dir;
  const std::string existing = dir.file("image.imd");
  write_file(existing, {1, 2, 3});
  // Opened before any confinement, so writing through an already open descriptor is tested apart
  // from opening files.
  const int open_file = ::open(dir.file("open.imd").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(open_file, 0);
  int pipe_ends[2];
  // A pipe end is not a terminal, so a permitted TCGETS fails with ENOTTY.
  ASSERT_EQ(pipe(pipe_ends), 0);

  const auto open_new = [&] {
    const int fd = ::open(dir.file("new.imd").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    return fd >= 0;
  };
  const auto open_for_writing = [&] { return ::open(existing.c_str(), O_RDWR) >= 0; };
  const auto open_for_reading = [&] { return ::open(existing.c_str(), O_RDONLY) >= 0; };
  const auto write_open_file = [&] { return ::write(open_file, "x", 1) == 1; };
  const auto run_program = [] {
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    // execv returns only when it failed, hence false.
    execv("/bin/true", argv);
    return false;
  };
  const auto open_socket = [] { return socket(AF_INET, SOCK_STREAM, 0) >= 0; };
  const auto start_process = [] {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    return child > 0;
  };
  const auto signal_parent = [] { return kill(getppid(), SIGTERM) == 0; };
  const auto ask_terminal = [&] {
    termios settings{};
    return ioctl(pipe_ends[0], TCGETS, &settings) == 0;
  };
  const auto raise_limit = [] {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    return setrlimit(RLIMIT_FSIZE, &unlimited) == 0;
  };
  const auto grab_memory = [] {
    // A one-gigabyte anonymous mapping, expected to be refused with ENOMEM.
    void* memory =
        mmap(nullptr, size_t(1) << 30, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory != MAP_FAILED;
  };

  struct Case {
    const char* what;
    WorkerTask task;
    std::function<bool()> attempt;
    Ending expected;
  };
  // Permitted calls succeed, and refused ones fail with EPERM, or ENOMEM for memory. A reader's
  // write to an open file is killed with SIGXFSZ; exec and sockets kill the worker with SIGSYS.
  const Case cases[] = {
      {"a reader opens a file for reading", WorkerTask::ReadFile, open_for_reading,
       exited(SUCCEEDED)},
      {"a reader cannot open a file for writing", WorkerTask::ReadFile, open_for_writing,
       failed_with(EPERM)},
      {"a reader cannot make a file", WorkerTask::ReadFile, open_new, failed_with(EPERM)},
      {"a reader cannot write a byte to a file", WorkerTask::ReadFile, write_open_file,
       killed(SIGXFSZ)},
      {"a writer makes and writes files", WorkerTask::WriteFile, open_new, exited(SUCCEEDED)},
      {"a writer writes to its file", WorkerTask::WriteFile, write_open_file, exited(SUCCEEDED)},
      {"no worker starts a program", WorkerTask::WriteFile, run_program, killed(SIGSYS)},
      {"no worker opens a network socket", WorkerTask::Drive, open_socket, killed(SIGSYS)},
      {"no worker starts a process", WorkerTask::Drive, start_process, failed_with(EPERM)},
      {"no worker signals the program", WorkerTask::ReadFile, signal_parent, failed_with(EPERM)},
      {"no worker raises its own limits", WorkerTask::WriteFile, raise_limit, failed_with(EPERM)},
      {"no worker takes a gigabyte of memory", WorkerTask::ReadFile, grab_memory,
       failed_with(ENOMEM)},
      {"a reader may not use ioctl", WorkerTask::ReadFile, ask_terminal, failed_with(EPERM)},
      {"a drive worker may (a pipe is no terminal)", WorkerTask::Drive, ask_terminal,
       failed_with(ENOTTY)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(confined(c.task, c.attempt), c.expected);
  }
  // Closed only after every child has run, since each child inherits these descriptors through
  // fork.
  close(open_file);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace

#include "media/confinement.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace media {

namespace {

constexpr rlim_t ADDRESS_SPACE_BUDGET = rlim_t(256) << 20;
constexpr rlim_t FILE_CPU_SECONDS = 10;
constexpr rlim_t DRIVE_CPU_SECONDS = 600;
constexpr rlim_t WRITTEN_FILE_BYTES = rlim_t(16) << 20;
constexpr rlim_t DESCRIPTORS = 16;

// What every worker does: memory, its open descriptors, time, itself.
constexpr const char* ALWAYS_ALLOWED[] = {
    "read",         "readv",        "write",       "writev",       "pread64",
    "pwrite64",     "lseek",        "close",       "fstat",        "newfstatat",
    "stat",         "lstat",        "statx",       "fcntl",        "dup",
    "mmap",         "munmap",       "mremap",      "brk",          "mprotect",
    "madvise",      "exit",         "exit_group",  "rt_sigreturn", "rt_sigprocmask",
    "rt_sigaction", "sigaltstack",  "getuid",      "geteuid",      "getgid",
    "getegid",      "getpid",       "gettid",      "getppid",      "clock_gettime",
    "clock_getres", "gettimeofday", "time",        "nanosleep",    "clock_nanosleep",
    "getrandom",    "futex",        "sched_yield", "uname",        "getcwd",
    "readlink",     "readlinkat",   "access",      "faccessat",    "faccessat2",
    "getrlimit",    "poll",         "ppoll",
};
// What writing a file takes besides.
constexpr const char* WRITING[] = {"ftruncate", "fsync", "fdatasync", "unlink", "unlinkat"};
// What no worker may try: it is killed on the spot.
constexpr const char* FATAL[] = {"execve",  "execveat",          "ptrace",          "socket",
                                 "connect", "process_vm_writev", "process_vm_readv"};

// The address space in use now, in bytes.
rlim_t address_space_in_use() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

bool limit(int resource, rlim_t value) {
  const rlimit r{value, value};
  return setrlimit(resource, &r) == 0;
}

bool set_limits(WorkerTask task) {
  return limit(RLIMIT_AS, address_space_in_use() + ADDRESS_SPACE_BUDGET) &&
         limit(RLIMIT_CPU, task == WorkerTask::Drive ? DRIVE_CPU_SECONDS : FILE_CPU_SECONDS) &&
         limit(RLIMIT_CORE, 0) && limit(RLIMIT_NOFILE, DESCRIPTORS) && limit(RLIMIT_NPROC, 0) &&
         limit(RLIMIT_FSIZE, task == WorkerTask::ReadFile ? 0 : WRITTEN_FILE_BYTES);
}

// A condition on argument `index` of a system call (the SCMP_A* macros
// are C, not C++).
scmp_arg_cmp argument(unsigned index, scmp_compare compare, scmp_datum_t value,
                      scmp_datum_t mask = 0) {
  return compare == SCMP_CMP_MASKED_EQ ? scmp_arg_cmp{index, compare, mask, value}
                                       : scmp_arg_cmp{index, compare, value, 0};
}

struct FilterDeleter {
  void operator()(void* filter) const { seccomp_release(filter); }
};

class Filter {
 public:
  Filter() : filter_(seccomp_init(SCMP_ACT_ERRNO(EPERM))) {}
  bool made() const { return filter_ != nullptr; }

  // Adds a rule for the system call `name`; one this machine lacks is
  // passed over (none of these is missed when it does not exist).
  template <typename... Conditions>
  void add(uint32_t action, const char* name, Conditions... conditions) {
    const int number = seccomp_syscall_resolve_name(name);
    if (number == __NR_SCMP_ERROR) return;
    if (seccomp_rule_add(filter_.get(), action, number, sizeof...(conditions), conditions...) != 0)
      ok_ = false;
  }
  bool load() { return ok_ && seccomp_load(filter_.get()) == 0; }

 private:
  std::unique_ptr<void, FilterDeleter> filter_;
  bool ok_ = true;
};

bool load_filter(WorkerTask task) {
  Filter filter;
  if (!filter.made()) return false;
  for (const char* name : ALWAYS_ALLOWED) filter.add(SCMP_ACT_ALLOW, name);
  // Its answers go to the program through its socket, and nowhere else.
  filter.add(SCMP_ACT_ALLOW, "sendto", argument(0, SCMP_CMP_EQ, WORKER_SOCKET_FD));
  // Reading one's own limits is harmless; setting them is not allowed.
  filter.add(SCMP_ACT_ALLOW, "prlimit64", argument(2, SCMP_CMP_EQ, 0));
  // abort() signals the process itself.
  filter.add(SCMP_ACT_ALLOW, "tgkill", argument(0, SCMP_CMP_EQ, scmp_datum_t(getpid())));
  if (task == WorkerTask::ReadFile) {
    constexpr scmp_datum_t WRITING_FLAGS = O_ACCMODE | O_CREAT | O_TRUNC;
    filter.add(SCMP_ACT_ALLOW, "openat", argument(2, SCMP_CMP_MASKED_EQ, 0, WRITING_FLAGS));
    filter.add(SCMP_ACT_ALLOW, "open", argument(1, SCMP_CMP_MASKED_EQ, 0, WRITING_FLAGS));
  } else {
    filter.add(SCMP_ACT_ALLOW, "openat");
    filter.add(SCMP_ACT_ALLOW, "open");
    for (const char* name : WRITING) filter.add(SCMP_ACT_ALLOW, name);
  }
  if (task == WorkerTask::Drive) filter.add(SCMP_ACT_ALLOW, "ioctl");
  for (const char* name : FATAL) filter.add(SCMP_ACT_KILL_PROCESS, name);
  return filter.load();
}

}  // namespace

bool confine_worker(WorkerTask task, std::string& error) {
  if (!set_limits(task)) {
    error = std::string("cannot limit the worker's resources: ") + std::strerror(errno);
    return false;
  }
  if (!load_filter(task)) {
    error = "cannot load the worker's system-call filter";
    return false;
  }
  return true;
}

}  // namespace media

// What a libdsk worker process may do once it has started. libdsk's
// parsers read files people bring and were never hardened against hostile
// ones, so the worker that runs them is shut in before it reads a byte:
//
// - It holds only its descriptors: 0 and 1 read from and write to
//   /dev/null, 2 (and what libdsk prints) goes to a pipe the program reads,
//   3 is its socket to the program, 4 the file or device it works on.
// - It has no terminal: it runs in a session of its own, and it dies with
//   the program (PR_SET_PDEATHSIG).
// - Resource limits: address space the program's own plus 256 MB, CPU time
//   (10 s for a file, 600 s for a drive), no core file, at most 16
//   descriptors, no new process; a reader may not write a byte to any
//   file, a writer at most 16 MB.
// - A system-call filter (seccomp, through libseccomp) lets through only
//   what reading and writing a file needs: memory, reading and writing
//   open descriptors, stat, time, and signals to itself. A reader may open
//   files for reading only; a writer and a drive worker may open files for
//   writing too (the writer is given the program's own data to write, not
//   a file's); only a drive worker may use ioctl(), the floppy driver's
//   only way to the hardware. Anything else fails with EPERM; starting a
//   program, tracing one or opening a network socket kills the worker.
#pragma once

#include <string>

namespace media {

enum class WorkerTask {
  ReadFile,   // reads an image file someone brought: trusts nothing
  WriteFile,  // writes an image file of the program's own copy and reads it back
  Drive,      // drives a real diskette drive through libdsk's floppy driver
};

// The descriptors a worker keeps (see above).
constexpr int WORKER_SOCKET_FD = 3;
constexpr int WORKER_FILE_FD = 4;

// Shuts the calling process in as a worker for `task`. false and the
// reason when a step could not be taken; the process must not go on then.
bool confine_worker(WorkerTask task, std::string& error);

}  // namespace media

/*
 * Repeats pwrite or pread at an advancing offset until every byte has moved, and retries a call
 * interrupted by a signal.
 */
#include "media/file_io.h"

#include <unistd.h>

#include <cerrno>

namespace media {

bool write_all(int fd, const uint8_t* bytes, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = pwrite(fd, bytes, length, offset);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves no bytes stops the loop rather than repeating forever.
    if (n <= 0) return false;
    bytes += n;
    length -= size_t(n);
    offset += n;
  }
  return true;
}

bool read_all(int fd, uint8_t* bytes, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = pread(fd, bytes, length, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // the file shrank under us
    if (n <= 0) return false;
    bytes += n;
    length -= size_t(n);
    offset += n;
  }
  return true;
}

}  // namespace media

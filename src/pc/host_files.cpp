#include "pc/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // as fopen creates files, before the umask

struct Replacement {
  int fd;
  std::string temporary;
  fs::path destination;
  bool failed = false;
};

ssize_t write_replacement(void* cookie, const char* bytes, size_t size) {
  auto& replacement = *static_cast<Replacement*>(cookie);
  for (size_t done = 0; done < size;) {
    const ssize_t written = ::write(replacement.fd, bytes + done, size - done);
    if (written <= 0) {
      replacement.failed = true;
      return 0;  // stdio takes 0 as the error
    }
    done += size_t(written);
  }
  return ssize_t(size);
}

bool sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

int close_replacement(void* cookie) {
  const std::unique_ptr<Replacement> replacement(static_cast<Replacement*>(cookie));
  bool ok = !replacement->failed && ::fsync(replacement->fd) == 0;
  ok = ::close(replacement->fd) == 0 && ok;
  ok = ok && std::rename(replacement->temporary.c_str(), replacement->destination.c_str()) == 0;
  if (!ok) {
    ::unlink(replacement->temporary.c_str());
    return -1;
  }
  return sync_folder(replacement->destination.parent_path()) ? 0 : -1;
}

// Nothing, or a regular file: the names a replacement may take.
bool replaceable(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
  return errno == ENOENT;
}

// The permissions fopen would give a new file.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return NEW_FILE_MODE & ~mask;
}

}  // namespace

std::FILE* open_regular_file(const fs::path& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  std::FILE* file = nullptr;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

std::FILE* open_replacement(const fs::path& path) {
  if (!replaceable(path)) return nullptr;
  // Hidden beside the file, so that the rename stays within one file system.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto replacement =
      std::make_unique<Replacement>(Replacement{fd, temporary, folder / path.filename()});
  std::FILE* file = nullptr;
  if (::fchmod(fd, new_file_mode()) == 0)
    file = ::fopencookie(replacement.get(), "w",
                         {nullptr, write_replacement, nullptr, close_replacement});
  if (!file) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return nullptr;
  }
  replacement.release();  // the stream owns it now; close_replacement frees it
  return file;
}

}  // namespace pc

/*
 * Implements whole-file replacement with POSIX calls: create a temporary, commit it, or discard
 * it. The temporary's name is cleared only after a successful rename, which stops the destructor
 * from removing anything.
 */
#include "pc/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr const char* TEMPORARY_SUFFIX = ".vantrel-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;  // as fopen creates files, before the umask

bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // A failed close also counts as failure, even after fsync succeeded.
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare name has no parent, so its temporary goes in the current folder: name.txt gives
  // ./.name.txt.vantrel-XXXXXX.
  return parent.empty() ? "." : parent.string();
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(const std::string& destination,
                                                         mode_t mode) {
  std::string temporary =
      folder_of(destination) + "/." + fs::path(destination).filename().string() + TEMPORARY_SUFFIX;
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The object owns the descriptor before fchmod, so a failed fchmod still closes it and unlinks
  // the temporary.
  std::unique_ptr<ReplacementFile> file(new ReplacementFile(fd, temporary, destination));
  if (::fchmod(fd, mode) != 0) return nullptr;
  return file;
}

ReplacementFile::~ReplacementFile() {
  ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::commit() {
  struct stat written {
  }, temporary{};
  // lstat does not follow links. Matching inode and device show that the name still refers to the
  // file this descriptor wrote.
  const bool still_ours = ::fstat(fd_, &written) == 0 &&
                          ::lstat(temporary_.c_str(), &temporary) == 0 &&
                          S_ISREG(temporary.st_mode) && temporary.st_ino == written.st_ino &&
                          temporary.st_dev == written.st_dev;
  if (::fsync(fd_) != 0 || !still_ours || !replaceable(destination_) ||
      std::rename(temporary_.c_str(), destination_.c_str()) != 0)
    return false;
  temporary_.clear();
  return sync_folder(folder_of(destination_));
}

bool ReplacementFile::replaceable(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
  return errno == ENOENT;
}

mode_t ReplacementFile::new_file_mode() {
  // umask can only be read by setting it, so it is restored at once. With umask 022 the result is
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return NEW_FILE_MODE & ~mask;
}

}  // namespace pc

#include "media/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace media {

namespace fs = std::filesystem;

namespace {

constexpr const char* TEMPORARY_MARK = ".vantrel-";
constexpr const char* TEMPORARY_SUFFIX = ".vantrel-XXXXXX";
constexpr size_t RANDOM_LETTERS = 6;    // the XXXXXX that mkostemp fills in
constexpr mode_t NEW_FILE_MODE = 0666;  // as fopen creates files, before the umask
// How often a name is tried again when another run got in between.
constexpr int ATTEMPTS = 3;

bool sync_folder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.open()) return false;
  const bool synced = ::fsync(fd.get()) == 0;
  return fd.close() && synced;
}

// Whether `path` still names the file described by `file`.
bool names_file(const std::string& path, const struct stat& file) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_dev == file.st_dev && now.st_ino == file.st_ino;
}

bool names_open_file(const std::string& path, int fd) {
  struct stat file {};
  return ::fstat(fd, &file) == 0 && names_file(path, file);
}

// The longest file name the folder takes, in bytes.
long longest_name(const std::string& folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? longest : NAME_MAX;
}

// The pattern of the temporary for a file called `name`: "." + name +
// ".vantrel-XXXXXX", the name cut short, at the start of a character,
// where the whole would be longer than `longest` bytes.
std::string temporary_pattern(const std::string& name, long longest) {
  const long room = longest - 1 - long(std::strlen(TEMPORARY_SUFFIX));
  size_t kept = std::min(name.size(), size_t(std::max(room, 0L)));
  while (kept > 0 && kept < name.size() && (uint8_t(name[kept]) & 0xC0) == 0x80) --kept;
  std::string pattern(".");
  pattern.append(name, 0, kept).append(TEMPORARY_SUFFIX);
  return pattern;
}

bool is_temporary_name(const std::string& name) {
  const size_t mark = std::strlen(TEMPORARY_MARK);
  if (name.size() < 1 + mark + RANDOM_LETTERS || name[0] != '.') return false;
  const size_t letters = name.size() - RANDOM_LETTERS;
  return name.compare(letters - mark, mark, TEMPORARY_MARK) == 0 &&
         std::all_of(name.begin() + long(letters), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes the temporaries of the current user in `folder` that nobody
// holds locked: what a killed run or a crash left behind.
void remove_abandoned_temporaries(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_temporary_name(it->path().filename().string())) continue;
    const std::string path = it->path().string();
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid())
      continue;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.open() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && names_open_file(path, fd.get()))
      ::unlink(path.c_str());
  }
}

// A new temporary for `destination`, created exclusively and locked: its
// descriptor, and its name in `temporary`; none when none can be made.
FileDescriptor create_temporary(const std::string& destination, std::string& temporary) {
  const std::string folder = folder_of(destination);
  remove_abandoned_temporaries(folder);
  const std::string pattern =
      temporary_pattern(fs::path(destination).filename().string(), longest_name(folder));
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    temporary = folder + "/" + pattern;
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.open()) return fd;
    // Another run may have taken it for abandoned before the lock: then
    // it is gone, or going, and another is made.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && names_open_file(temporary, fd.get()))
      return fd;
  }
  errno = EAGAIN;
  return FileDescriptor();
}

// Gives the file `from` the name `to` only when nothing has that name.
bool rename_to_new_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename that way: a second name, then the
  // first one goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(const std::string& destination,
                                                         mode_t mode) {
  std::string temporary;
  FileDescriptor fd = create_temporary(destination, temporary);
  if (!fd.open()) return nullptr;
  std::unique_ptr<ReplacementFile> file(new ReplacementFile(std::move(fd), temporary, destination));
  if (::fchmod(file->fd(), mode) != 0) return nullptr;
  return file;
}

ReplacementFile::~ReplacementFile() {
  // Removed while it is still locked (fd_ goes after this): nobody else
  // takes it for abandoned.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::commit() {
  struct stat temporary {};
  const bool still_ours = ::lstat(temporary_.c_str(), &temporary) == 0 &&
                          S_ISREG(temporary.st_mode) && names_open_file(temporary_, fd_.get());
  if (::fsync(fd_.get()) != 0 || !still_ours || !replaceable(destination_) ||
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
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return NEW_FILE_MODE & ~mask;
}

mode_t ReplacementFile::mode_to_keep(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  return new_file_mode();
}

std::unique_ptr<Claim> Claim::make(const std::string& path, Outcome& outcome) {
  outcome = Outcome::Failed;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0) {
      // Something is there. Only an empty file that nobody holds locked is
      // taken up: a claim whose run is gone.
      outcome = Outcome::Taken;
      if (!S_ISREG(found.st_mode) || found.st_size != 0) return nullptr;
      FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!fd.open() && errno == ENOENT) continue;
      if (!fd.open()) return nullptr;
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return nullptr;  // a live claim
      struct stat locked {};
      if (::fstat(fd.get(), &locked) == 0 && locked.st_size == 0 && names_file(path, locked)) {
        outcome = Outcome::Claimed;
        return std::unique_ptr<Claim>(new Claim(std::move(fd), locked));
      }
      continue;  // it changed meanwhile: look again
    }
    if (errno != ENOENT) return nullptr;
    // A new claim appears under its name already locked: made as a
    // temporary, then given the name unless someone else was quicker.
    std::string temporary;
    FileDescriptor fd = create_temporary(path, temporary);
    if (!fd.open()) return nullptr;
    struct stat made {};
    if (::fchmod(fd.get(), ReplacementFile::new_file_mode()) == 0 &&
        ::fstat(fd.get(), &made) == 0 && rename_to_new_name(temporary, path)) {
      outcome = Outcome::Claimed;
      return std::unique_ptr<Claim>(new Claim(std::move(fd), made));
    }
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    if (error != EEXIST) return nullptr;
    outcome = Outcome::Taken;  // unless it turns out to be abandoned
  }
  return nullptr;  // it kept changing: someone else is busy with it
}

}  // namespace media

/*
 * Opens host files for the DOS layer. Reads open only regular files, and the open uses O_NONBLOCK
 * so a FIFO cannot hang it. Writes go to a media::ReplacementFile wrapped in a stdio stream
 * through fopencookie: write_replacement sends the bytes to its descriptor and records any
 * failure, and close_replacement commits only when nothing failed, then frees the state.
 * write_target follows the user's own symbolic links before a write and refuses other users' links
 * and loops.
 */
#include "pc/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "media/file_descriptor.h"
#include "media/replacement_file.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows in a path.
constexpr int MAX_LINKS = 40;
constexpr const char* FOREIGN_LINK =
    "The file is a link that belongs to another user: it is not followed.";
constexpr const char* TOO_MANY_LINKS =
    "The file is a link in a loop of links: it leads to no file.";

// What the stream of a replacement writes to.
struct Replacement {
  std::unique_ptr<media::ReplacementFile> file;
  bool failed = false;
};

ssize_t write_replacement(void* cookie, const char* bytes, size_t size) {
  auto& replacement = *static_cast<Replacement*>(cookie);
  for (size_t done = 0; done < size;) {
    // Loops over short writes until all size bytes are out.
    const ssize_t written = ::write(replacement.file->fd(), bytes + done, size - done);
    if (written <= 0) {
      replacement.failed = true;
      // Once failed is set, a later successful write cannot clear it, and the close will not
      // commit.
      return 0;  // stdio takes 0 as the error
    }
    done += size_t(written);
  }
  return ssize_t(size);
}

int close_replacement(void* cookie) {
  // Taking ownership here frees the state on every path, whether the commit runs or not.
  const std::unique_ptr<Replacement> replacement(static_cast<Replacement*>(cookie));
  return !replacement->failed && replacement->file->commit() ? 0 : -1;
}

}  // namespace

std::FILE* open_regular_file(const fs::path& path, const char* mode) {
  media::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  // fstat checks the descriptor actually opened, not the path again, so the regular-file test
  // applies to the very file read.
  if (!fd.open() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  std::FILE* file = ::fdopen(fd.get(), mode);
  // The descriptor is handed over only when fdopen succeeds.
  if (file) fd.release();  // the stream closes it
  return file;
}

std::FILE* open_replacement(const fs::path& path) {
  if (!media::ReplacementFile::replaceable(path)) return nullptr;
  auto replacement = std::make_unique<Replacement>();
  replacement->file =
      media::ReplacementFile::create(path, media::ReplacementFile::mode_to_keep(path));
  if (!replacement->file) return nullptr;
  std::FILE* file = ::fopencookie(replacement.get(), "w",
                                  {nullptr, write_replacement, nullptr, close_replacement});
  // If fopencookie fails, `replacement` still owns the state and frees it.
  if (file) replacement.release();  // the stream owns it now; close_replacement frees it
  return file;
}

std::optional<fs::path> write_target(const fs::path& path, std::string& refusal) {
  fs::path target = path;
  // Up to MAX_LINKS + 1 entries are examined, so a chain of 41 links ends in TOO_MANY_LINKS.
  for (int links = 0; links <= MAX_LINKS; ++links) {
    struct stat status {};
    // A name that does not exist, or is not a link, is itself the target; a new file is created
    // under it.
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    // lstat reports the owner of the link itself, not of the file it leads to.
    if (status.st_uid != ::geteuid()) {
      refusal = FOREIGN_LINK;
      return std::nullopt;
    }
    std::error_code ec;
    const fs::path leads_to = fs::read_symlink(target, ec);
    if (ec) return target;                     // no longer a link: nothing is followed
    // A relative target is resolved against the link's own folder.
    target = target.parent_path() / leads_to;  // an absolute one replaces the folder
  }
  refusal = TOO_MANY_LINKS;
  return std::nullopt;
}

}  // namespace pc

// A file that takes the place of another whole, or not at all; and the
// autoloader's claim on a numbered name.
//
// A replacement is written as a temporary created exclusively beside the
// destination (".NAME.vantrel-XXXXXX": a planted link is never followed),
// so that the rename stays within one file system; NAME is cut short where
// the whole would pass the longest name the folder takes. commit() syncs
// it, renames it over the destination and syncs the folder; until then the
// destination is exactly as it was, and a ReplacementFile that goes without
// commit() removes its temporary. A crash at any moment leaves either the
// old file or the whole new one under the destination's name.
//
// A temporary is locked (flock) while it lives. One that nobody holds
// locked was left by a run that was killed, or by a crash: making a new
// temporary in a folder removes those of the current user first.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "media/file_descriptor.h"

namespace media {

class ReplacementFile {
 public:
  // Null when the temporary cannot be made (errno says why). It gets
  // `mode` as its permissions.
  static std::unique_ptr<ReplacementFile> create(const std::string& destination, mode_t mode);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  int fd() const { return fd_.get(); }
  // Puts the file under the destination's name. false when a step failed;
  // a destination that has become a link, a folder or a device, or a
  // temporary that something else has taken the place of, is never
  // renamed over. Only when the folder cannot be synced after the rename
  // is the new file in place even though commit() said false.
  bool commit();

  // Nothing, or a regular file: what a replacement may take the place of.
  static bool replaceable(const std::string& path);
  // The permissions a new file gets: 0666 less the umask.
  static mode_t new_file_mode();
  // The permissions of the regular file at `path`, which its replacement
  // keeps; those of a new file when there is none.
  static mode_t mode_to_keep(const std::string& path);

 private:
  ReplacementFile(FileDescriptor fd, std::string temporary, std::string destination)
      : fd_(std::move(fd)),
        temporary_(std::move(temporary)),
        destination_(std::move(destination)) {}

  FileDescriptor fd_;
  std::string temporary_;  // empty once renamed
  std::string destination_;
};

// An autoloader's claim on a numbered name: an empty file under that name,
// locked (flock) for as long as the Claim lives, so that two running
// Vantrels never claim the same name. A run that is killed leaves its claim
// empty and unlocked; a later claim on that name takes it up.
class Claim {
 public:
  enum class Outcome {
    Claimed,  // a new empty file, or one abandoned, is ours now
    Taken,    // something else is there: a file, a link, a live claim
    Failed,   // the file cannot be made: errno says why
  };
  // The claim on `path`, or null when `outcome` is not Claimed.
  static std::unique_ptr<Claim> make(const std::string& path, Outcome& outcome);

  // The claimed file as it was claimed.
  const struct stat& file() const { return file_; }

 private:
  Claim(FileDescriptor fd, const struct stat& file) : fd_(std::move(fd)), file_(file) {}

  FileDescriptor fd_;  // holds the lock
  struct stat file_;
};

// The folder a file at `path` is in.
std::string folder_of(const std::string& path);

}  // namespace media

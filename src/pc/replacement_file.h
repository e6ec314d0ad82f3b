// A file that takes the place of another whole, or not at all.
//
// It is written as a temporary created exclusively beside the destination
// (".NAME.vantrel-XXXXXX": a planted link is never followed), so that the
// rename stays within one file system. commit() syncs it, renames it over
// the destination and syncs the folder; until then the destination is
// exactly as it was, and a ReplacementFile that goes without commit()
// removes its temporary. A crash at any moment leaves either the old file
// or the whole new one under the destination's name.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace pc {

class ReplacementFile {
 public:
  // Null when the temporary cannot be made. It gets `mode` as its permissions.
  static std::unique_ptr<ReplacementFile> create(const std::string& destination, mode_t mode);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  int fd() const { return fd_; }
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

 private:
  ReplacementFile(int fd, std::string temporary, std::string destination)
      : fd_(fd), temporary_(std::move(temporary)), destination_(std::move(destination)) {}

  int fd_;
  std::string temporary_;  // empty once renamed
  std::string destination_;
};

// The folder a file at `path` is in.
std::string folder_of(const std::string& path);

}  // namespace pc

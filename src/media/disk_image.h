// A diskette kept in an image file: a raw one, the way people keep
// diskettes (".img", ".ima": the sectors in order of cylinder, head and
// sector, the geometry following from the size), or an archive that libdsk
// reads and writes (ImageDisk, TeleDisk, CopyQM, CPCEMU .dsk, ...; see
// media/image_format.h).
//
// The diskette lives in memory and follows the file. Before each operation
// the drive calls refresh(): a file that someone else has changed, replaced
// or removed since it was last read or written is read again, as if another
// diskette had been put in.
//
// What is written never goes into the image file itself. The first change
// begins a copy in progress: a temporary file created exclusively in the
// image's folder (".NAME.vantrel-XXXXXX", never through a link), sized as a
// standard image of the format the medium's first FAT names (of the
// geometry the file already has when the media byte names none; 360K for a
// blank). A raw image takes every change of a track there, and a verify
// reads the sectors back from there; an archive is built there from the
// medium when the last track is verified, and read back whole. Once every
// track of that format has been written and the last one verified, the
// temporary is synced, renamed over the
// image and the folder synced: only then does the copy carry the image's
// name. A copy that never gets that far (a failed copy, a changed diskette,
// the end of the program) is thrown away and the image stays as it was.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/disk_medium.h"
#include "media/image_format.h"
#include "media/replacement_file.h"

namespace media {

// What the drive learns from a verify.
enum class VerifyOutcome {
  Good,        // the sectors read back as written
  Finished,    // ... and that was the last track: the copy is in the image file now
  Differs,     // what reached the file is not what was written, or the file cannot hold it
  Incomplete,  // the last track, but tracks of the copy were not written since it began
  Failed,      // the host refused to sync or rename the copy
};

class DiskImage : public DiskMedium {
 public:
  // The diskette in the file at `path`, or a blank one when nothing is
  // there (its folder must exist). `type` is libdsk's type of the image
  // ("imd", ...; "raw" for a raw image), or empty: then a file of another
  // kind than ".img" and ".ima" is an archive of the type libdsk finds in
  // it, and a new file one of the type its name ends in (".imd", ".td0",
  // ".cqm", ".dsk"; else raw). Write-protected when `read_only`, when the
  // file cannot be written, when the folder cannot take a new file, when
  // the path is a symbolic link (a copy would replace the link), or when
  // the format is one that is only read. Null and the reason when the path is not a
  // diskette image.
  static std::unique_ptr<DiskImage> open(const std::string& path, const std::string& type,
                                         bool read_only, std::string& error);
  // A blank for an autoloader, claimed as media/replacement_file.h says: a
  // new empty file at `path`, or a claim there that a killed run left. The
  // claim is removed again if no copy ever replaces it. Null when something
  // else is at `path` (`taken`) or the file cannot be made (`error`).
  static std::unique_ptr<DiskImage> claim(const std::string& path, const std::string& type,
                                          bool& taken, std::string& error);
  ~DiskImage() override;
  DiskImage(const DiskImage&) = delete;
  DiskImage& operator=(const DiskImage&) = delete;

  Diskette& medium() { return medium_; }
  const Diskette& medium() const { return medium_; }
  const std::string& path() const override { return path_; }
  std::string format_name() const override { return format_->name(); }
  bool write_protected() const override {
    return write_protected_ || !readable_ || !format_->writable();
  }
  // No image in the file yet: nothing there, or only an autoloader's claim.
  bool blank() const override { return blank_; }
  bool readable() const override { return readable_; }
  bool has_track(uint8_t cylinder, uint8_t head) const override {
    return medium_.has_track(cylinder, head);
  }

  // Reads the file again when someone else has changed, replaced or
  // removed it since it was last read or written (a copy in progress is
  // then thrown away); true when it did.
  bool refresh() override;

  uint8_t read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
               uint8_t* buffer) override;
  uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                const uint8_t* buffer) override;
  // Reads the sectors back from the copy in progress; the last track's
  // puts the copy under the image's name.
  uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                 bool& finished) override;
  uint8_t format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields) override;
  // Removes the copy in progress at once and reads the file again (an
  // autoloader's claim is a blank again).
  void end_unfinished_copy() override;

 private:
  // What identifies the file at the path as the one last read or written.
  struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    bool operator==(const FileIdentity& other) const;
  };
  static FileIdentity identity_of(const struct stat& s);
  // The copy in progress.
  struct PendingCopy {
    std::unique_ptr<ReplacementFile> file;
    DiskGeometry geometry{};
    std::vector<bool> written;  // per track of the medium, cylinder × 2 + head
    void mark_written(unsigned cylinder, unsigned head) {
      if (const size_t i = size_t(cylinder) * MEDIUM_HEADS + head; i < written.size())
        written[i] = true;
    }
    bool was_written(unsigned cylinder, unsigned head) const {
      const size_t i = size_t(cylinder) * MEDIUM_HEADS + head;
      return i < written.size() && written[i];
    }
  };

  DiskImage(std::string path, std::string type, bool read_only);
  // Brings the copy in progress up to date after track (cylinder, head) of
  // the medium changed, beginning it on the first change; `written` when
  // data was written there (a format only prepares a track). false when
  // the host refused (disk full, I/O error).
  bool save_track(uint8_t cylinder, uint8_t head, bool written);
  // After the medium verified sectors `first` on of track (cylinder, head):
  // reads them back from the copy in progress, and finishes the copy when
  // they belong to its last track.
  VerifyOutcome verify_track(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count);

  // Reads what is at the path now; false and the reason when it is not a
  // diskette image.
  bool load(std::string& error);
  // The format a new file is written in: the type asked for, else the
  // one its name ends in.
  std::unique_ptr<ImageFormat> format_by_name() const;
  // The format of the file open as `fd`: by the type asked for or the name
  // where they tell, else as libdsk finds it; null and the reason when
  // libdsk cannot read the file.
  std::unique_ptr<ImageFormat> format_of(int fd, std::string& error) const;
  // The sectors `first` on of the track, as far as they are found: 0, or
  // 04h when one is missing.
  uint8_t find_sectors(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                       std::vector<Sector*>& found);
  DiskGeometry target_geometry() const;
  bool begin_copy(const DiskGeometry& geometry);
  bool write_whole(const DiskGeometry& geometry);
  VerifyOutcome finish_copy();

  std::string path_;
  std::string type_;  // asked for by the person; empty: by the file
  bool read_only_;    // asked for by the person
  std::unique_ptr<ImageFormat> format_;
  Diskette medium_;
  std::optional<FileIdentity> identity_;  // of the file at the path; none while nothing is there
  std::optional<DiskGeometry> geometry_;  // of the image file, while there is one
  bool write_protected_ = false;
  bool blank_ = true;
  bool readable_ = true;
  bool claimed_ = false;          // the file at the path is this drive's empty claim
  std::unique_ptr<Claim> claim_;  // locks the claimed file while this lives
  std::optional<PendingCopy> copy_;
};

}  // namespace media

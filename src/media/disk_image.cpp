/*
 * Keeps a diskette in memory (medium_) that mirrors an image file, and writes changes to a
 * temporary copy that replaces the file only after it is verified. load() reads the file into
 * medium_ and records its identity and geometry. write() and format() change medium_, and
 * save_track() pushes each changed track into copy_, starting the copy on the first change.
 * verify() reads the sectors back through verify_track(), and verifying the copy's last track
 * after every track was written commits it in finish_copy(). refresh() compares the stat identity
 * with identity_ to tell an outside change from the program's own commit; claimed_ and claim_ mark
 * an autoloader's empty file, which the destructor removes if nothing replaced it.
 */
#include "media/disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "media/file_descriptor.h"
#include "media/replacement_file.h"

namespace media {

namespace fs = std::filesystem;

namespace {

std::string no_folder_for(const std::string& path) {
  // Used both when a claim cannot be made for lack of a folder (ENOENT) and when load() finds no
  // file and no folder.
  return path + ": there is no folder " + folder_of(path) + " for it";
}

bool folder_takes_new_files(const std::string& folder) {
  // Adding or renaming an entry in a folder needs both write and search permission on it, and the
  // copy is created and renamed there.
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// What a path that is not a regular file is instead, after its name.
std::string not_an_image(mode_t mode) {
  // The mode comes from stat(), which follows links, so a link is described by what it points to.
  if (S_ISDIR(mode)) return " is a folder, not a diskette image";
  if (S_ISCHR(mode))
    return " is a character device, not a diskette image or drive (a drive is a block device, "
           "such as /dev/fd0)";
  if (S_ISBLK(mode))
    return " is a block device, but not a diskette drive (block devices of major number 2, such "
           "as /dev/fd0)";
  if (S_ISFIFO(mode)) return " is a named pipe, not a diskette image";
  if (S_ISSOCK(mode)) return " is a socket, not a diskette image";
  return " is not a diskette image file";
}

// The compression wrapped around a file libdsk would have to unpack
// elsewhere first, which its worker may not do: nothing, or its name.
const char* compression_of(int fd) {
  unsigned char magic[3] = {};
  // pread() leaves the file offset alone for the reads that follow. A file shorter than three
  // bytes is never reported as compressed.
  if (pread(fd, magic, sizeof magic, 0) != ssize_t(sizeof magic)) return nullptr;
  if (magic[0] == 0x1F && magic[1] == 0x8B) return "gzip";
  if (magic[0] == 'B' && magic[1] == 'Z' && magic[2] == 'h') return "bzip2";
  return nullptr;
}

}  // namespace

bool DiskImage::FileIdentity::operator==(const FileIdentity& other) const {
  // Times are compared down to the nanosecond. A rename over the path changes the inode, and a
  // rewrite in place changes the size or the time.
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

DiskImage::FileIdentity DiskImage::identity_of(const struct stat& s) {
  return {s.st_dev, s.st_ino, s.st_size, s.st_mtim};
}

DiskImage::DiskImage(std::string path, std::string type, bool read_only)
    : path_(std::move(path)),
      type_(std::move(type)),
      read_only_(read_only),
      format_(format_by_name()),
      medium_(DRIVE_CYLINDERS) {}

std::unique_ptr<ImageFormat> DiskImage::format_by_name() const {
  // A type asked for wins over the name. With none, the name's ending picks the archive type, and
  // raw is the default.
  if (!type_.empty()) return raw_archive_type(type_) ? raw_format() : archive_format(type_);
  const std::optional<std::string> named = archive_type_for_name(path_);
  return named ? archive_format(*named) : raw_format();
}

std::unique_ptr<ImageFormat> DiskImage::format_of(int fd, std::string& error) const {
  std::string extension = fs::path(path_).extension().string();
  // Lowercased so that "DISK.IMA" counts like "disk.ima". Either ending, or a type asked for,
  // skips looking inside the file.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (!type_.empty() || extension == ".img" || extension == ".ima") return format_by_name();
  // Checked before libdsk looks at the file, so a gzip or bzip2 file gets this message instead of
  // libdsk's reason.
  if (const char* kind = compression_of(fd)) {
    error = path_ + " is compressed (" + kind + "): uncompress it first";
    return nullptr;
  }
  std::string why;
  std::unique_ptr<ImageFormat> found = found_format(fd, why);
  if (!found) error = path_ + " is not an archive libdsk can read: " + why;
  return found;
}

std::unique_ptr<DiskImage> DiskImage::open(const std::string& path, const std::string& type,
                                           bool read_only, std::string& error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<DiskImage> image(new DiskImage(path, type, read_only));
  if (!image->load(error)) return nullptr;
  return image;
}

std::unique_ptr<DiskImage> DiskImage::claim(const std::string& path, const std::string& type,
                                            bool& taken, std::string& error) {
  Claim::Outcome outcome{};
  std::unique_ptr<Claim> claim = Claim::make(path, outcome);
  // Set before the null check so the caller learns "taken" even when no claim was made.
  taken = outcome == Claim::Outcome::Taken;
  if (!claim) {
    error = taken             ? path + " is taken"
            : errno == ENOENT ? no_folder_for(path)
                              : path + " cannot be made: " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<DiskImage> image(new DiskImage(path, type, false));
  // The identity of the empty claimed file, so refresh() sees the claim as unchanged.
  image->identity_ = identity_of(claim->file());
  image->claimed_ = true;
  image->claim_ = std::move(claim);
  return image;
}

DiskImage::~DiskImage() {
  // The temporary goes first. The body runs before members are destroyed, so the claim is still
  // held during the check below.
  copy_.reset();
  if (!claimed_) return;
  // Our claim goes, unless someone has put something else there meanwhile;
  // it is still locked (claim_ goes after this), so nobody takes it up.
  struct stat s {};
  // A finished copy has a new inode, and so does anything put there by someone else; only the
  // unchanged, empty claim is unlinked.
  if (lstat(path_.c_str(), &s) == 0 && s.st_dev == identity_->device &&
      s.st_ino == identity_->inode && s.st_size == 0)
    ::unlink(path_.c_str());
}

bool DiskImage::load(std::string& error) {
  // Cleared first, so a failed load leaves a blank medium with no identity or geometry.
  medium_ = Diskette(DRIVE_CYLINDERS);
  identity_.reset();
  geometry_.reset();
  blank_ = true;
  struct stat s {};
  // Nothing at the path: a blank, whose identity stays empty until a file appears.
  if (stat(path_.c_str(), &s) != 0) {
    if (errno != ENOENT) {
      error = path_ + " cannot be read: " + std::strerror(errno);
      return false;
    }
    std::error_code ec;
    if (!fs::is_directory(folder_of(path_), ec)) {
      error = no_folder_for(path_);
      return false;
    }
    format_ = format_by_name();
    write_protected_ = read_only_ || !folder_takes_new_files(folder_of(path_));
    return true;
  }
  // Rejecting non-regular files before open() means a FIFO or device is never opened on this path.
  if (!S_ISREG(s.st_mode)) {
    error = path_ + not_an_image(s.st_mode);
    return false;
  }
  // What is read is what the identity names: taken from the open file,
  // which must still be a file (never a device or a pipe swapped in).
  const FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.open() || fstat(fd.get(), &s) != 0) {
    error = path_ + " cannot be read: " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(s.st_mode)) {
    error = path_ + not_an_image(s.st_mode);
    return false;
  }
  std::unique_ptr<ImageFormat> format = format_of(fd.get(), error);
  const std::optional<DiskGeometry> geometry =
      format ? format->read(fd.get(), s, path_, medium_, error) : std::nullopt;
  if (!geometry) return false;
  // Format, identity and geometry are kept only once the read succeeded.
  format_ = std::move(format);
  identity_ = identity_of(s);
  geometry_ = geometry;
  blank_ = false;
  struct stat link {};
  // stat() followed the link, so lstat() is needed to see it. The copy would replace the link
  // itself.
  const bool is_link = lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  write_protected_ = read_only_ || is_link || access(path_.c_str(), W_OK) != 0 ||
                     !folder_takes_new_files(folder_of(path_));
  return true;
}

bool DiskImage::refresh() {
  std::optional<FileIdentity> now;
  struct stat s {};
  if (stat(path_.c_str(), &s) == 0) now = identity_of(s);
  // Nothing there then and now compares equal, so a missing file is not reloaded again and again.
  if (now == identity_) return false;
  copy_.reset();
  // A changed file is no longer this drive's claim, so the destructor must not unlink it.
  claimed_ = false;
  std::string error;
  readable_ = load(error);
  if (!readable_) identity_ = now;  // not read again until it changes once more
  return true;
}

DiskGeometry DiskImage::target_geometry() const {
  // The medium's media byte wins. Without one, the file's geometry is used, and a blank with
  // neither gets 360K.
  if (const auto media = medium_.media_byte())
    if (const auto named = geometry_of_media_byte(*media)) return *named;
  return geometry_ ? *geometry_ : GEOMETRY_360K;
}

bool DiskImage::begin_copy(const DiskGeometry& geometry) {
  // The copy keeps the permissions of the image it replaces.
  struct stat s {};
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  const mode_t mode = !blank_ && stat(path_.c_str(), &s) == 0 ? mode_t(s.st_mode & 07777)
                                                              : ReplacementFile::new_file_mode();
  std::unique_ptr<ReplacementFile> file = ReplacementFile::create(path_, mode);
  if (!file || !format_->begin(file->fd(), geometry)) return false;
  copy_ = PendingCopy{std::move(file), geometry,
                      std::vector<bool>(size_t(medium_.cylinders()) * MEDIUM_HEADS)};
  return true;
}

bool DiskImage::write_whole(const DiskGeometry& geometry) {
  // The target geometry changed mid-copy, for example after a new media byte was written. The same
  // file is begun again and every track of the new geometry is stored from medium_.
  copy_->geometry = geometry;
  if (!format_->begin(copy_->file->fd(), geometry)) return false;
  for (unsigned c = 0; c < geometry.cylinders; ++c)
    for (unsigned h = 0; h < geometry.heads; ++h)
      if (!format_->store(copy_->file->fd(), geometry, medium_, uint8_t(c), uint8_t(h)))
        return false;
  return true;
}

bool DiskImage::save_track(uint8_t cylinder, uint8_t head, bool written) {
  const DiskGeometry target = target_geometry();
  if (!copy_ && !begin_copy(target)) return false;
  // Marked before any rewrite so the mark is kept. A format passes false, so a track that was only
  // formatted still counts as unwritten.
  if (written) copy_->mark_written(cylinder, head);
  if (target != copy_->geometry) return write_whole(target);
  return format_->store(copy_->file->fd(), target, medium_, cylinder, head);
}

VerifyOutcome DiskImage::verify_track(uint8_t cylinder, uint8_t head, uint8_t first,
                                      uint8_t count) {
  if (!copy_) return VerifyOutcome::Good;  // nothing written: the medium is the file
  const DiskGeometry geometry = copy_->geometry;
  // Computed as int. With 9 sectors, first 1 count 9 ends at 9 and fits; first 5 count 6 ends at
  // 10 and differs.
  if (!geometry.holds(cylinder, head) || first + count - 1 > geometry.sectors)
    return VerifyOutcome::Differs;  // the file of this format has no room for them
  if (!format_->holds(copy_->file->fd(), geometry, medium_, cylinder, head, first, count))
    return VerifyOutcome::Differs;
  // Only the verify of the last track finishes a copy, for example cylinder 39, head 1 of a 40×2
  // geometry.
  if (cylinder + 1 != geometry.cylinders || head + 1 != geometry.heads) return VerifyOutcome::Good;
  for (unsigned c = 0; c < geometry.cylinders; ++c)
    for (unsigned h = 0; h < geometry.heads; ++h)
      if (!copy_->was_written(c, h)) return VerifyOutcome::Incomplete;
  if (!format_->complete(copy_->file->fd(), geometry, medium_)) return VerifyOutcome::Differs;
  return finish_copy();
}

// The copy takes the image's name only once it is whole and on the disk.
VerifyOutcome DiskImage::finish_copy() {
  // On failure copy_ is kept, so a later verify of the last track can try the commit again.
  if (!copy_->file->commit()) return VerifyOutcome::Failed;
  // What is at the name now is ours; when that cannot be told, the next
  // look finds it changed and reads it again.
  struct stat s {};
  // fstat on the renamed file gives what is now at the name, so refresh() does not take the
  // program's own write for someone else's.
  if (fstat(copy_->file->fd(), &s) == 0)
    identity_ = identity_of(s);
  else
    identity_.reset();
  geometry_ = copy_->geometry;
  blank_ = false;
  claimed_ = false;
  copy_.reset();
  return VerifyOutcome::Finished;
}

uint8_t DiskImage::find_sectors(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                                std::vector<Sector*>& found) {
  // An int, so first 250 count 10 reaches 256 without wrapping, and sectors past 255 count as
  // missing.
  for (int s = first; s < first + count; ++s) {
    const AddressField field{cylinder, head, uint8_t(s), SECTOR_SIZE_CODE};
    Sector* sector = s <= 0xFF ? medium_.find(cylinder, head, field) : nullptr;
    if (!sector) return DISK_SECTOR_NOT_FOUND;
    found.push_back(sector);
  }
  return DISK_OK;
}

uint8_t DiskImage::read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                        uint8_t* buffer) {
  std::vector<Sector*> found;
  const uint8_t status = find_sectors(cylinder, head, first, count, found);
  // Copies the sectors found before the first missing one, so a partial transfer still delivers
  // them alongside the error status.
  for (const Sector* s : found) {
    std::memcpy(buffer, s->data.data(), SECTOR_BYTES);
    buffer += SECTOR_BYTES;
  }
  return status;
}

uint8_t DiskImage::write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                         const uint8_t* buffer) {
  std::vector<Sector*> found;
  const uint8_t status = find_sectors(cylinder, head, first, count, found);
  for (Sector* s : found) {
    std::memcpy(s->data.data(), buffer, SECTOR_BYTES);
    buffer += SECTOR_BYTES;
  }
  // Saved only when some sector changed. A failed save overrides the find status.
  if (!found.empty() && !save_track(cylinder, head, true)) return DISK_CONTROLLER_FAILURE;
  return status;
}

uint8_t DiskImage::verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                          bool& finished) {
  finished = false;
  std::vector<Sector*> found;
  // A missing sector is reported before anything is read back from the copy.
  if (const uint8_t status = find_sectors(cylinder, head, first, count, found)) return status;
  switch (verify_track(cylinder, head, first, count)) {
    case VerifyOutcome::Good: return DISK_OK;
    case VerifyOutcome::Finished: finished = true; return DISK_OK;
    case VerifyOutcome::Differs: return DISK_CRC_ERROR;
    // Tracks of the copy still unwritten are reported as a changed medium.
    case VerifyOutcome::Incomplete: return DISK_MEDIA_CHANGED;
    case VerifyOutcome::Failed: break;
  }
  return DISK_CONTROLLER_FAILURE;
}

void DiskImage::end_unfinished_copy() {
  if (!copy_) return;
  copy_.reset();
  // A claim holds no image to reload: the medium becomes blank again, and the claim's identity and
  // lock stay.
  if (claimed_) {
    medium_ = Diskette(DRIVE_CYLINDERS);
    return;
  }
  std::string error;
  // The in-memory writes are dropped by reading the file back.
  readable_ = load(error);
}

uint8_t DiskImage::format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields) {
  medium_.format(cylinder, head, fields);
  // false: formatting only prepares the track and does not count it as written for completing the
  // copy.
  return save_track(cylinder, head, false) ? DISK_OK : DISK_CONTROLLER_FAILURE;
}

}  // namespace media

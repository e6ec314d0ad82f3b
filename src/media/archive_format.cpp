#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "media/disk_status.h"
#include "media/file_io.h"
#include "media/geometry.h"
#include "media/image_format.h"
#include "media/libdsk_worker.h"

namespace media {

namespace {

// The cylinders looked for in an archive: an 80-track diskette's, and some
// over, so that one is read whole and refused as such.
constexpr uint8_t LARGEST_CYLINDERS = 84;

// What the status line calls libdsk's types; others by their own name.
constexpr struct {
  const char* type;
  const char* name;
} TYPE_NAMES[] = {
    {"imd", "IMD"}, {"tele", "TD0"}, {"copyqm", "CQM"}, {"dsk", "DSK"}, {"edsk", "EDSK"}};
// The types a copy is written in: libdsk writes them whole.
constexpr const char* WRITABLE_TYPES[] = {"imd", "tele", "copyqm", "dsk", "edsk"};
// A new file's type by the ending of its name.
constexpr struct {
  const char* extension;
  const char* type;
} TYPES_BY_EXTENSION[] = {{".imd", "imd"}, {".td0", "tele"}, {".cqm", "copyqm"}, {".dsk", "dsk"}};

// What a refusal says of a worker that failed, with what libdsk printed.
std::string reason_of(media::LibdskWorker& worker, const std::string& error) {
  const std::string printed = worker.messages();
  std::string reason = error;
  if (!worker.failure().empty()) reason += ": the file is damaged";
  if (!printed.empty()) reason += " (libdsk: " + printed + ")";
  return reason;
}

class ArchiveFormat : public ImageFormat {
 public:
  // `opened`: a worker that has opened the file to be read already.
  explicit ArchiveFormat(std::string type, std::unique_ptr<media::LibdskWorker> opened = nullptr)
      : type_(std::move(type)), opened_(std::move(opened)) {}

  std::string name() const override {
    for (const auto& t : TYPE_NAMES)
      if (type_ == t.type) return t.name;
    std::string upper = type_;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }

  bool writable() const override {
    return std::any_of(std::begin(WRITABLE_TYPES), std::end(WRITABLE_TYPES),
                       [this](const char* t) { return type_ == t; });
  }

  std::optional<DiskGeometry> read(int fd, const struct stat&, const std::string& path,
                                   Diskette& medium, std::string& error) override {
    const std::string refused = path + " cannot be read as an " + name() + " image: ";
    std::string why;
    const std::unique_ptr<media::LibdskWorker> image =
        opened_ ? std::move(opened_) : open_worker(fd, why);
    if (!image) {
      error = refused + why;
      return std::nullopt;
    }
    medium = Diskette(LARGEST_CYLINDERS);
    DiskGeometry held{0, 0, 0};
    // Every cylinder of a 5¼-inch drive; beyond them, those of a larger
    // diskette up to the first that holds nothing.
    for (uint8_t c = 0; c < LARGEST_CYLINDERS && (c < DRIVE_CYLINDERS || held.cylinders == c); ++c)
      for (uint8_t h = 0; h < MEDIUM_HEADS; ++h) {
        const std::optional<std::vector<media::ImageSector>> sectors = image->read_track(c, h);
        if (!sectors) {
          error = refused + reason_of(*image, image->failure());
          return std::nullopt;
        }
        if (sectors->empty()) continue;
        std::vector<AddressField> fields;
        for (const media::ImageSector& s : *sectors) fields.push_back(s.field);
        medium.format(c, h, fields);
        for (const media::ImageSector& s : *sectors) medium.find(c, h, s.field)->data = s.data;
        held.cylinders = uint8_t(c + 1);
        held.heads = std::max(held.heads, uint8_t(h + 1));
        held.sectors = std::max(held.sectors, uint8_t(sectors->size()));
      }
    if (held.cylinders == 0) {
      error = path + " holds no sectors";
      return std::nullopt;
    }
    return held;
  }

  // The archive is built whole at the end, from the medium.
  bool begin(int, const DiskGeometry&) override { return true; }
  bool store(int, const DiskGeometry&, const Diskette&, uint8_t, uint8_t) override { return true; }
  // ... and checked whole then.
  bool holds(int, const DiskGeometry&, const Diskette&, uint8_t, uint8_t, uint8_t,
             uint8_t) override {
    return true;
  }

  // The archive is built whole by libdsk's worker, which reads it back,
  // and written into the copy's file here.
  bool complete(int fd, const DiskGeometry& geometry, const Diskette& medium) override {
    std::vector<uint8_t> image(geometry.bytes());
    for (uint8_t c = 0; c < geometry.cylinders; ++c)
      for (uint8_t h = 0; h < geometry.heads; ++h)
        medium.track_image(geometry, c, h, image.data() + geometry.track_offset(c, h));
    std::string error;
    LibdskWorker* builder = archive_builder(error);
    const std::optional<std::vector<uint8_t>> archive =
        builder ? builder->build_archive(type_, geometry, image) : std::nullopt;
    if (!archive || ftruncate(fd, 0) != 0 || !write_all(fd, archive->data(), archive->size(), 0))
      return false;
    std::vector<uint8_t> written(archive->size());
    return read_all(fd, written.data(), written.size(), 0) && written == *archive;
  }

 private:
  // A reader that has opened the archive in `fd` as `type_`; null and the
  // reason when it could not.
  std::unique_ptr<media::LibdskWorker> open_worker(int fd, std::string& error) const {
    std::unique_ptr<media::LibdskWorker> image =
        media::LibdskWorker::start(media::WorkerTask::ReadFile, fd, "", error);
    if (image && !image->open(type_, false, error)) {
      error = reason_of(*image, error);
      return nullptr;
    }
    return image;
  }

  std::string type_;
  std::unique_ptr<media::LibdskWorker> opened_;
};

}  // namespace

std::unique_ptr<ImageFormat> archive_format(const std::string& type) {
  return std::make_unique<ArchiveFormat>(type);
}

bool archive_type_known(const std::string& type) {
  const std::vector<std::string>& types = media::libdsk_types();
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::unique_ptr<ImageFormat> found_format(int fd, std::string& error) {
  std::unique_ptr<media::LibdskWorker> image =
      media::LibdskWorker::start(media::WorkerTask::ReadFile, fd, "", error);
  if (!image) return nullptr;
  const std::optional<std::string> type = image->open("", false, error);
  if (!type) {
    error = reason_of(*image, error);
    return nullptr;
  }
  if (raw_archive_type(*type)) return raw_format(true);
  return std::make_unique<ArchiveFormat>(*type, std::move(image));
}

std::optional<std::string> archive_type_for_name(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& t : TYPES_BY_EXTENSION)
    if (extension == t.extension) return t.type;
  return std::nullopt;
}

bool raw_archive_type(const std::string& type) {
  return type.starts_with("raw") || type == "logical";
}

}  // namespace media

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "pc/disk_image.h"
#include "pc/image_format.h"
#include "pc/libdsk_handle.h"

namespace pc {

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

std::optional<uint8_t> size_code_of(size_t bytes) {
  for (uint8_t code = 0; code <= LARGEST_SIZE_CODE; ++code)
    if (size_t(128) << code == bytes) return code;
  return std::nullopt;
}

std::string error_text(dsk_err_t error) { return dsk_strerror(error); }

// The address fields of track (cylinder, head) as libdsk reports them;
// those of a standard track where the driver cannot tell; none for a
// track with no sectors.
std::vector<AddressField> fields_of_track(DSK_PDRIVER driver, const DSK_GEOMETRY& geometry,
                                          uint8_t cylinder, uint8_t head) {
  std::vector<AddressField> fields;
  dsk_psect_t count = 0;
  DSK_FORMAT* ids = nullptr;
  const dsk_err_t error = dsk_ptrackids(driver, &geometry, cylinder, head, &count, &ids);
  if (error == DSK_ERR_NOTIMPL) {
    for (dsk_psect_t s = 0; s < geometry.dg_sectors; ++s)
      fields.push_back({cylinder, head, uint8_t(geometry.dg_secbase + s), SECTOR_SIZE_CODE});
    return fields;
  }
  for (dsk_psect_t i = 0; error == DSK_ERR_OK && i < count; ++i)
    if (const auto code = size_code_of(ids[i].fmt_secsize))
      fields.push_back({uint8_t(ids[i].fmt_cylinder), uint8_t(ids[i].fmt_head),
                        uint8_t(ids[i].fmt_sector), *code});
  std::free(ids);
  return fields;
}

class ArchiveFormat : public ImageFormat {
 public:
  explicit ArchiveFormat(std::string type) : type_(std::move(type)) {}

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
    LibdskHandle image;
    const dsk_err_t e = image.open(name_of_open_file(fd), type_.c_str(), false);
    if (e != DSK_ERR_OK) {
      error = path + " cannot be read as an " + name() + " image: " + error_text(e);
      return std::nullopt;
    }
    // What libdsk makes of the boot sector gives the sector size and the
    // sectors of drivers that cannot list a track's; the tracks the
    // archive holds give the rest.
    DSK_GEOMETRY geometry = libdsk_geometry(DRIVE_CYLINDERS, MEDIUM_HEADS, GEOMETRY_360K.sectors);
    DSK_GEOMETRY reported{};
    if (dsk_getgeom(image.get(), &reported) == DSK_ERR_OK && reported.dg_sectors > 0 &&
        reported.dg_sectors <= 0xFF)
      geometry = reported;
    medium = Diskette(LARGEST_CYLINDERS);
    DiskGeometry held{0, 0, 0};
    for (uint8_t c = 0; c < LARGEST_CYLINDERS; ++c)
      for (uint8_t h = 0; h < MEDIUM_HEADS; ++h) {
        const size_t sectors = read_track(image.get(), geometry, c, h, medium);
        if (sectors == 0) continue;
        held.cylinders = uint8_t(c + 1);
        held.heads = std::max(held.heads, uint8_t(h + 1));
        held.sectors = std::max(held.sectors, uint8_t(std::min<size_t>(sectors, 0xFF)));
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

  bool complete(int fd, const DiskGeometry& geometry, const Diskette& medium) override {
    DSK_GEOMETRY layout = libdsk_geometry(geometry.cylinders, geometry.heads, geometry.sectors);
    std::vector<uint8_t> track(geometry.track_bytes());
    LibdskHandle image;
    if (image.open(name_of_open_file(fd), type_.c_str(), true) != DSK_ERR_OK) return false;
    for (uint8_t c = 0; c < geometry.cylinders; ++c) {
      for (uint8_t h = 0; h < geometry.heads; ++h) {
        std::vector<DSK_FORMAT> fields;
        for (uint8_t s = 1; s <= geometry.sectors; ++s) fields.push_back({c, h, s, SECTOR_BYTES});
        if (dsk_pformat(image.get(), &layout, c, h, fields.data(), FORMAT_FILL) != DSK_ERR_OK)
          return false;
        medium.track_image(geometry, c, h, track.data());
        for (uint8_t s = 1; s <= geometry.sectors; ++s)
          if (dsk_pwrite(image.get(), &layout, track.data() + size_t(s - 1) * SECTOR_BYTES, c, h,
                         s) != DSK_ERR_OK)
            return false;
      }
    }
    if (image.close() != DSK_ERR_OK) return false;
    return reads_back(fd, geometry, medium);
  }

 private:
  // The sectors of the track that the archive holds data for; a sector
  // it lacks the data of is missing, as on a diskette whose data field
  // cannot be found.
  static size_t read_track(DSK_PDRIVER image, const DSK_GEOMETRY& geometry, uint8_t cylinder,
                           uint8_t head, Diskette& medium) {
    std::vector<AddressField> present;
    std::vector<std::vector<uint8_t>> data;
    for (const AddressField& field : fields_of_track(image, geometry, cylinder, head)) {
      std::vector<uint8_t> bytes(size_t(128) << field.size_code);
      int deleted = 0;
      if (dsk_xread(image, &geometry, bytes.data(), cylinder, head, field.cylinder, field.head,
                    field.sector, bytes.size(), &deleted) != DSK_ERR_OK)
        continue;
      present.push_back(field);
      data.push_back(std::move(bytes));
    }
    medium.format(cylinder, head, present);
    for (size_t i = 0; i < present.size(); ++i)
      medium.find(cylinder, head, present[i])->data = std::move(data[i]);
    return present.size();
  }

  // Whether the archive now in `fd` holds every sector of the medium.
  bool reads_back(int fd, const DiskGeometry& geometry, const Diskette& medium) const {
    LibdskHandle image;
    if (image.open(name_of_open_file(fd), type_.c_str(), false) != DSK_ERR_OK) return false;
    const DSK_GEOMETRY layout =
        libdsk_geometry(geometry.cylinders, geometry.heads, geometry.sectors);
    std::vector<uint8_t> expected(geometry.track_bytes()), found(SECTOR_BYTES);
    for (uint8_t c = 0; c < geometry.cylinders; ++c) {
      for (uint8_t h = 0; h < geometry.heads; ++h) {
        medium.track_image(geometry, c, h, expected.data());
        for (uint8_t s = 1; s <= geometry.sectors; ++s)
          if (dsk_pread(image.get(), &layout, found.data(), c, h, s) != DSK_ERR_OK ||
              !std::equal(found.begin(), found.end(),
                          expected.begin() + ptrdiff_t(s - 1) * SECTOR_BYTES))
            return false;
      }
    }
    return true;
  }

  std::string type_;
};

}  // namespace

std::unique_ptr<ImageFormat> archive_format(const std::string& type) {
  return std::make_unique<ArchiveFormat>(type);
}

bool archive_type_known(const std::string& type) {
  char* name = nullptr;
  for (int i = 0; dsk_type_enum(i, &name) == DSK_ERR_OK; ++i)
    if (type == name) return true;
  return false;
}

std::optional<std::string> detect_archive_type(int fd) {
  LibdskHandle image;
  if (image.open(name_of_open_file(fd), nullptr, false) != DSK_ERR_OK) return std::nullopt;
  return std::string(dsk_drvname(image.get()));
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

}  // namespace pc

// floppy_tool: drives real diskette drives through media::BlockFloppy, as the
// virtual PC's drives use it, for the tests in an emulated PC.
//
//   floppy_tool probe DEVICE               prints "FDRAWCMD: available|missing|unknown"
//   floppy_tool read DEVICE IMAGE          reads the diskette whole into a raw image file
//   floppy_tool cylinder DEVICE N FILE     reads both tracks of cylinder N, nine sectors
//                                          each, into FILE
//   floppy_tool copy SOURCE DEST [--format]
//       reads SOURCE whole, then writes and verifies each track of its
//       format on DEST, formatting each first with --format
//   floppy_tool change DEVICE REQUEST
//       reads the diskette's first FAT, prints REQUEST (guest.sh changes
//       the diskette on "guest: change ..."), polls the drive until it
//       sees another diskette, then prints "after the change:" and the
//       status of a read of cylinder 1, that of cylinder 0 after it and
//       whether the diskette is write-protected
//
// Before each operation the drive is polled, as the virtual PC does: a
// diskette changed on the way fails the next operation on a cylinder other
// than 0 with 06h. The exit status is 0, the BIOS status byte of the
// operation that failed (3 for a write-protected diskette), or 100 when
// the tool could not start.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/block_floppy.h"
#include "media/disk_image.h"

namespace {

constexpr int CANNOT_START = 100;
constexpr int CHANGE_POLLS = 1200;  // a tenth of a second apart
constexpr uint8_t FAT_SECTOR = 2;   // the first sector of the first FAT, which names the format

const char* operation_name(media::FloppyOperation operation) {
  switch (operation) {
    case media::FloppyOperation::Read: return "read";
    case media::FloppyOperation::Write: return "write";
    case media::FloppyOperation::Verify: return "verify";
    case media::FloppyOperation::Format: return "format";
  }
  return "?";
}

// A drive opened for the tool.
struct Drive {
  std::unique_ptr<media::BlockFloppy> medium;
  std::string name;
  bool changed = false;  // another diskette; cylinder 0 has not been asked for since

  // The status of `operation` on track (cylinder, head), run after a poll
  // of the drive as the virtual PC's drives do; told on standard error
  // when it fails.
  template <typename Call>
  uint8_t run(media::FloppyOperation operation, uint8_t cylinder, uint8_t head, Call call) {
    changed = medium->refresh() || changed;
    uint8_t status = media::DISK_MEDIA_CHANGED;
    if (!changed || cylinder == 0) {
      changed = false;
      status = call();
    }
    if (status)
      std::fprintf(stderr, "%s: %s of cylinder %d, head %d: status %02Xh\n", name.c_str(),
                   operation_name(operation), cylinder, head, status);
    return status;
  }
};

std::optional<Drive> open_drive(const std::string& path, bool read_only) {
  std::string error;
  Drive drive{media::BlockFloppy::open(path, read_only, error), path, false};
  if (!drive.medium) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return std::nullopt;
  }
  std::printf("%s: %s\n", path.c_str(),
              !drive.medium->present()          ? "empty"
              : drive.medium->write_protected() ? "diskette, write-protected"
                                                : "diskette");
  return drive;
}

// Reads the diskette whole, in the format its first FAT names.
uint8_t read_diskette(Drive& drive, media::DiskGeometry& geometry, std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> fat(media::SECTOR_BYTES);
  if (const uint8_t status = drive.run(media::FloppyOperation::Read, 0, 0, [&] {
        return drive.medium->read(0, 0, FAT_SECTOR, 1, fat.data());
      }))
    return status;
  const std::optional<media::DiskGeometry> named = media::geometry_of_media_byte(fat[0]);
  if (!named) {
    std::fprintf(stderr, "%s: media byte %02Xh names no 5.25-inch format\n", drive.name.c_str(),
                 fat[0]);
    return media::DISK_BAD_COMMAND;
  }
  geometry = *named;
  bytes.assign(geometry.bytes(), 0);
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h)
      if (const uint8_t status = drive.run(media::FloppyOperation::Read, c, h, [&] {
            return drive.medium->read(c, h, 1, geometry.sectors,
                                      bytes.data() + geometry.track_offset(c, h));
          }))
        return status;
  std::printf("%s: read %zu bytes\n", drive.name.c_str(), bytes.size());
  return media::DISK_OK;
}

// The program's format table: sectors 1 to 9 of 512 bytes.
std::vector<media::AddressField> standard_fields(uint8_t cylinder, uint8_t head) {
  std::vector<media::AddressField> fields;
  for (unsigned s = 1; s <= media::GEOMETRY_360K.sectors; ++s)
    fields.push_back({cylinder, head, uint8_t(s), media::SECTOR_SIZE_CODE});
  return fields;
}

uint8_t write_diskette(Drive& drive, const media::DiskGeometry& geometry,
                       const std::vector<uint8_t>& bytes, bool format) {
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h) {
      if (format)
        if (const uint8_t status = drive.run(media::FloppyOperation::Format, c, h, [&] {
              return drive.medium->format(c, h, standard_fields(c, h));
            }))
          return status;
      if (const uint8_t status = drive.run(media::FloppyOperation::Write, c, h, [&] {
            return drive.medium->write(c, h, 1, geometry.sectors,
                                       bytes.data() + geometry.track_offset(c, h));
          }))
        return status;
      bool finished = false;
      if (const uint8_t status = drive.run(media::FloppyOperation::Verify, c, h, [&] {
            return drive.medium->verify(c, h, 1, geometry.sectors, finished);
          }))
        return status;
    }
  std::printf("%s: wrote and verified %zu bytes%s\n", drive.name.c_str(), bytes.size(),
              format ? " on tracks it formatted" : "");
  return media::DISK_OK;
}

int probe(const std::string& device) {
  const media::RawCommands answer = media::raw_commands(device);
  std::printf("FDRAWCMD: %s\n", answer == media::RawCommands::Available ? "available"
                                : answer == media::RawCommands::Missing ? "missing"
                                                                        : "unknown");
  return 0;
}

int save(const std::vector<uint8_t>& bytes, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out.flush() ? 0 : CANNOT_START;
}

int read_to_file(const std::string& device, const std::string& image) {
  std::optional<Drive> drive = open_drive(device, true);
  if (!drive) return CANNOT_START;
  media::DiskGeometry geometry{};
  std::vector<uint8_t> bytes;
  if (const uint8_t status = read_diskette(*drive, geometry, bytes)) return status;
  return save(bytes, image);
}

int read_cylinder(const std::string& device, uint8_t cylinder, const std::string& file) {
  std::optional<Drive> drive = open_drive(device, true);
  if (!drive) return CANNOT_START;
  const media::DiskGeometry& g = media::GEOMETRY_360K;
  std::vector<uint8_t> bytes(g.heads * g.track_bytes());
  for (uint8_t h = 0; h < g.heads; ++h)
    if (const uint8_t status = drive->run(media::FloppyOperation::Read, cylinder, h, [&] {
          return drive->medium->read(cylinder, h, 1, g.sectors, bytes.data() + h * g.track_bytes());
        }))
      return status;
  return save(bytes, file);
}

int copy(const std::string& source, const std::string& destination, bool format) {
  std::optional<Drive> from = open_drive(source, true);
  std::optional<Drive> to = open_drive(destination, false);
  if (!from || !to) return CANNOT_START;
  media::DiskGeometry geometry{};
  std::vector<uint8_t> bytes;
  if (const uint8_t status = read_diskette(*from, geometry, bytes)) return status;
  return write_diskette(*to, geometry, bytes, format);
}

int change(const std::string& device, const std::string& request) {
  std::optional<Drive> drive = open_drive(device, false);
  if (!drive) return CANNOT_START;
  std::vector<uint8_t> sector(media::SECTOR_BYTES);
  auto read = [&](uint8_t cylinder) {
    return drive->run(media::FloppyOperation::Read, cylinder, 0, [&] {
      return drive->medium->read(cylinder, 0, FAT_SECTOR, 1, sector.data());
    });
  };
  if (const uint8_t status = read(0)) return status;
  std::printf("%s\n", request.c_str());
  std::fflush(stdout);
  int polls = 0;
  while (!drive->medium->refresh()) {
    if (++polls == CHANGE_POLLS) {
      std::fprintf(stderr, "%s: no other diskette\n", device.c_str());
      return CANNOT_START;
    }
    usleep(100'000);
  }
  drive->changed = true;
  const uint8_t away = read(1);
  const uint8_t start = read(0);
  std::printf("after the change: cylinder 1 %02Xh, cylinder 0 %02Xh, %s\n", away, start,
              drive->medium->write_protected() ? "write-protected" : "writable");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "probe") return probe(args[1]);
  if (args.size() == 3 && args[0] == "read") return read_to_file(args[1], args[2]);
  if (args.size() == 4 && args[0] == "cylinder")
    return read_cylinder(args[1], uint8_t(std::stoi(args[2])), args[3]);
  const bool format = args.size() == 4 && args[3] == "--format";
  if ((args.size() == 3 || format) && args[0] == "copy") return copy(args[1], args[2], format);
  if (args.size() == 3 && args[0] == "change") return change(args[1], args[2]);
  std::fprintf(stderr,
               "usage: floppy_tool probe DEVICE | read DEVICE IMAGE | cylinder DEVICE N FILE | "
               "copy SOURCE DEST [--format] | "
               "change DEVICE REQUEST\n");
  return CANNOT_START;
}

#include "pc/diskette_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include "media/disk_image.h"
#include "support/file_size_limit.h"
#include "support/insert_diskette.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using pc::DisketteSystem;

namespace {

constexpr uint8_t A = 0, B = 1;
constexpr size_t SECTOR = 512;
constexpr size_t SIZE_160K = 163840, SIZE_320K = 327680, SIZE_360K = 368640;

// An image in which every sector can be told from every other.
std::vector<uint8_t> patterned_image(size_t bytes) {
  std::vector<uint8_t> image(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const size_t sector = i / SECTOR;
    image[i] = uint8_t(sector * 37 + (sector >> 8) * 101 + i % SECTOR);
  }
  return image;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
  return {bytes.begin() + long(offset), bytes.begin() + long(offset + length)};
}

bool is_root() { return geteuid() == 0; }

// Another process, as another Vantrel would be: it runs `body` and ends
// with the status `body` returns (or as `body` ends it).
class OtherProcess {
 public:
  explicit OtherProcess(const std::function<int()>& body) : pid_(fork()) {
    if (pid_ == 0) _exit(body());
  }
  // How it ended, as waitpid tells it.
  int wait() {
    int status = -1;
    waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_;
};

// One process tells another that it may go on.
class Signal {
 public:
  Signal() { EXPECT_EQ(pipe(fds_), 0); }
  ~Signal() {
    close(fds_[0]);
    close(fds_[1]);
  }
  void give() { EXPECT_EQ(write(fds_[1], "!", 1), 1); }
  bool wait() {
    char c = 0;
    return read(fds_[0], &c, 1) == 1;
  }

 private:
  int fds_[2] = {-1, -1};
};

bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool exited_well(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

class Diskettes : public ::testing::Test {
 protected:
  void insert(uint8_t drive, const std::string& spec) { insert_diskette(disks, drive, spec); }
  std::string make_image(const std::string& name, const std::vector<uint8_t>& bytes) {
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  // Formats physical track (cylinder, head) with sectors 1 to `sectors`,
  // their fields naming `field_cylinder` (normally the track's own).
  uint8_t format(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sectors = 9,
                 int field_cylinder = -1, uint8_t size_code = 2) {
    std::vector<uint8_t> fields;
    for (uint8_t s = 1; s <= sectors; ++s)
      fields.insert(fields.end(),
                    {uint8_t(field_cylinder < 0 ? cylinder : field_cylinder), head, s, size_code});
    return disks.format(drive, head, cylinder, sectors, fields.data());
  }
  std::vector<uint8_t> read(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                            uint8_t count = 1) {
    std::vector<uint8_t> data(count * SECTOR);
    last_status = disks.read(drive, head, cylinder, sector, count, data.data());
    return data;
  }
  // What the copier does: every track of `geometry` (from `from_cylinder`
  // on) formatted with nine sectors (when `format_first`), written from `image` and verified, head
  // 0 before head 1. The status of the first call that failed, or 0.
  uint8_t copy(uint8_t drive, const std::vector<uint8_t>& image,
               const media::DiskGeometry& geometry, bool format_first = true,
               uint8_t from_cylinder = 0) {
    for (uint8_t c = from_cylinder; c < geometry.cylinders; ++c)
      for (uint8_t h = 0; h < geometry.heads; ++h) {
        if (format_first)
          if (const uint8_t status = format(drive, c, h)) return status;
        const uint8_t* track = image.data() + geometry.track_offset(c, h);
        if (const uint8_t status = disks.write(drive, h, c, 1, geometry.sectors, track))
          return status;
        if (const uint8_t status = disks.verify(drive, h, c, 1, geometry.sectors)) return status;
      }
    return 0;
  }
  // The files of the folder, hidden ones too.
  std::vector<std::string> files(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path / folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  DisketteSystem disks;
  TempDir dir;
  uint8_t last_status = 0;
};

TEST(DiskSpec, NamesPatternsAndReadOnlyAreToldApart) {
  struct Case {
    const char* text;
    const char* path;       // when a plain file
    const char* numbered7;  // the pattern's name for 7, when a pattern
    bool read_only;
  } cases[] = {
      {"disk.img", "disk.img", nullptr, false},
      {"disk.img:ro", "disk.img", nullptr, true},
      {"50%%.img", "50%.img", nullptr, false},
      {"copies/copy-%02d.img", nullptr, "copies/copy-07.img", false},
      {"c%d", nullptr, "c7", false},
      {"100%%-%3d.ima", nullptr, "100%-  7.ima", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    media::DiskSpec spec;
    std::string error;
    ASSERT_TRUE(media::parse_disk_spec(c.text, spec, error)) << error;
    EXPECT_EQ(spec.read_only, c.read_only);
    if (c.path) {
      EXPECT_FALSE(spec.numbered);
      EXPECT_EQ(spec.path, c.path);
    } else {
      ASSERT_TRUE(spec.numbered);
      EXPECT_EQ(spec.numbered->with(7), c.numbered7);
    }
  }
  for (const char* bad : {"", ":ro", "copy-%s.img", "50%.img", "%d-%d.img", "copy-%02d.img:ro"}) {
    SCOPED_TRACE(bad);
    media::DiskSpec spec;
    std::string error;
    EXPECT_FALSE(media::parse_disk_spec(bad, spec, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(Diskettes, ImagesOfEveryKnownSizeHoldTheirSectorsWhereARawImageKeepsThem) {
  struct Case {
    size_t bytes;
    uint8_t cylinders, heads, sectors;
  } cases[] = {{SIZE_160K, 40, 1, 8}, {184320, 40, 1, 9}, {SIZE_320K, 40, 2, 8},
               {SIZE_360K, 40, 2, 9}, {737280, 80, 2, 9}, {1228800, 80, 2, 15},
               {1474560, 80, 2, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<uint8_t> image = patterned_image(c.bytes);
    insert(A, make_image("disk.img", image));
    EXPECT_EQ(disks.describe(A).text(), "disk.img");
    EXPECT_EQ(disks.describe(A, true).text(), "disk.img [raw]");
    const uint8_t last = uint8_t(c.cylinders - 1), top = uint8_t(c.heads - 1);
    for (auto [cy, h, s] : {std::tuple{0, 0, 1}, {0, 0, 2}, {last, top, c.sectors}, {1, top, 3}}) {
      const size_t offset = ((size_t(cy) * c.heads + h) * c.sectors + s - 1) * SECTOR;
      EXPECT_EQ(read(A, uint8_t(cy), uint8_t(h), uint8_t(s)), slice(image, offset, SECTOR));
      EXPECT_EQ(last_status, media::DISK_OK);
    }
    const std::vector<uint8_t> track0 = read(A, 0, 0, 1, c.sectors);
    EXPECT_EQ(last_status, media::DISK_OK);
    EXPECT_EQ(track0, slice(image, 0, c.sectors * SECTOR));
    read(A, 0, 0, uint8_t(c.sectors + 1));
    EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
    read(A, 0, 0, 2, c.sectors);  // runs past the end of the track
    EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
    read(A, c.cylinders, 0, 1);
    EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
    read(A, 5, 1, 1);
    EXPECT_EQ(last_status, c.heads == 2 ? media::DISK_OK : media::DISK_SECTOR_NOT_FOUND);
    disks.eject(A);
  }
}

TEST_F(Diskettes, WhatIsNotADisketteImageIsRefusedAndTheDriveKeepsWhatItHeld) {
  insert(A, make_image("a.img", patterned_image(SIZE_360K)));
  insert(B, make_image("b.img", patterned_image(SIZE_160K)));
  const std::string small = make_image("small.img", std::vector<uint8_t>(1000));
  fs::create_directory(dir.file("folder"));
  struct Case {
    std::string spec;
    const char* reason;  // words the reason must contain
  } cases[] = {
      {small, "1000 bytes"},
      {dir.file("folder"), "folder"},
      {dir.file("none/new.img"), "no folder"},
      {dir.file("copy-%s.img"), "%d"},
      {dir.file("none/copy-%02d.img"), "no folder"},
      {dir.file("a.img"), "in drive A:"},  // one diskette cannot be in two drives
      {dir.path.string() + "/./a.img", "in drive A:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string error;
    EXPECT_FALSE(disks.insert(B, c.spec, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(disks.describe(B).text(), "b.img");
  }
  if (!is_root()) {
    write_file(dir.file("locked.img"), patterned_image(SIZE_160K));
    chmod(dir.file("locked.img").c_str(), 0);
    std::string error;
    EXPECT_FALSE(disks.insert(B, dir.file("locked.img"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  }
}

TEST_F(Diskettes, AnEmptyDriveIsNotReadyForAnything) {
  uint8_t buffer[SECTOR] = {};
  EXPECT_EQ(disks.describe(A).text(), "empty");
  EXPECT_EQ(disks.describe(A).name, "") << "no file, so no name to keep whole";
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), media::DISK_NOT_READY);
  EXPECT_EQ(disks.write(A, 0, 0, 1, 1, buffer), media::DISK_NOT_READY);
  EXPECT_EQ(disks.verify(A, 0, 0, 1, 1), media::DISK_NOT_READY);
  EXPECT_EQ(format(A, 0, 0), media::DISK_NOT_READY);

  insert(A, make_image("disk.img", patterned_image(SIZE_360K)));
  disks.eject(A);
  EXPECT_EQ(disks.describe(A).text(), "empty");
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), media::DISK_NOT_READY);
}

TEST_F(Diskettes, CallsAreCheckedTheWayTheBiosChecksThem) {
  insert(A, make_image("disk.img", patterned_image(SIZE_360K)));
  uint8_t buffer[SECTOR];
  EXPECT_EQ(disks.read(2, 0, 0, 1, 1, buffer), media::DISK_BAD_COMMAND) << "drive 2";
  EXPECT_EQ(disks.read(A, 2, 0, 1, 1, buffer), media::DISK_BAD_COMMAND) << "head 2";
  EXPECT_EQ(disks.read(A, 0, 0, 0, 1, buffer), media::DISK_BAD_COMMAND) << "sector 0";
  EXPECT_EQ(disks.write(A, 0, 0, 1, 0, buffer), media::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.verify(A, 0, 0, 1, 0), media::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.format(A, 0, 0, 0, buffer), media::DISK_BAD_COMMAND) << "no fields";
  EXPECT_EQ(format(A, 0, 0, 9, -1, 8), media::DISK_BAD_COMMAND) << "size code 8";
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), media::DISK_OK) << "nothing was spoilt";
}

TEST_F(Diskettes, ASectorIsFoundOnlyByTheFieldItWasFormattedWith) {
  insert(B, dir.file("new.img"));
  // The copier's retry formats cylinder 39 with fields that say cylinder 0.
  ASSERT_EQ(format(B, 39, 0, 9, 0), media::DISK_OK);
  read(B, 39, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
  read(B, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "cylinder 0 is still unformatted";

  ASSERT_EQ(format(B, 5, 0, 8), media::DISK_OK);
  read(B, 5, 0, 1, 8);
  EXPECT_EQ(last_status, media::DISK_OK);
  read(B, 5, 0, 9);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "only eight sectors were formatted";

  ASSERT_EQ(format(B, 6, 0, 9, -1, 3), media::DISK_OK);
  read(B, 6, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "1024-byte sectors are not read as 512";

  ASSERT_EQ(format(B, 39, 0), media::DISK_OK);
  EXPECT_EQ(read(B, 39, 0, 9), std::vector<uint8_t>(SECTOR, 0xF6));
  EXPECT_EQ(last_status, media::DISK_OK);
}

TEST_F(Diskettes, AWriteProtectedDiskettePassesReadsAndRefusesWritesAndFormats) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  std::vector<std::string> specs = {make_image("ro.img", image) + ":ro"};
  if (!is_root()) {
    specs.push_back(make_image("locked.img", image));
    chmod(specs.back().c_str(), 0444);
  }
  for (const std::string& spec : specs) {
    SCOPED_TRACE(spec);
    const std::string path = spec.substr(0, spec.find(":ro"));
    const auto written = fs::last_write_time(path);
    insert(B, spec);
    EXPECT_NE(disks.describe(B).text().find("[ro]"), std::string::npos);
    std::vector<uint8_t> data(SECTOR, 0);
    EXPECT_EQ(disks.write(B, 0, 0, 1, 1, data.data()), media::DISK_WRITE_PROTECTED);
    EXPECT_EQ(format(B, 0, 0), media::DISK_WRITE_PROTECTED);
    EXPECT_EQ(read(B, 0, 0, 1), slice(image, 0, SECTOR));
    disks.eject(B);
    EXPECT_EQ(read_file(path), image);
    EXPECT_EQ(fs::last_write_time(path), written);
  }
  insert(B, dir.file("blank.img:ro"));
  EXPECT_EQ(disks.describe(B).text(), "blank.img [blank, ro]");
  EXPECT_EQ(format(B, 0, 0), media::DISK_WRITE_PROTECTED);
  EXPECT_FALSE(fs::exists(dir.file("blank.img")));
}

TEST_F(Diskettes, ADisketteThatIsOnlyReadIsNeverTouched) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  const std::string path = make_image("source.img", image);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(A, path);
  for (uint8_t c = 0; c < 40; ++c)
    for (uint8_t h = 0; h < 2; ++h) {
      read(A, c, h, 1, 9);
      ASSERT_EQ(disks.verify(A, h, c, 1, 9), media::DISK_OK);
    }
  disks.eject(A);
  EXPECT_EQ(read_file(path), image);
  EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(Diskettes, FaultsFailTheCallsTheyNameForAsLongAsTheyLast) {
  using pc::DiskOperation;
  struct Case {
    const char* what;
    pc::DiskFault fault;
    uint8_t function, cylinder, head, sector, count;
    std::vector<uint8_t> statuses;  // of the same call made again and again
  } cases[] = {
      {"a read twice", {B, 3, 1, 0, DiskOperation::Read, 0x10, 2}, 2, 3, 1, 1, 9, {0x10, 0x10, 0}},
      {"another drive", {A, 3, 1, 0, DiskOperation::Any, 0x10, 2}, 2, 3, 1, 1, 9, {0, 0}},
      {"another track", {B, 3, 0, 0, DiskOperation::Any, 0x10, 2}, 2, 3, 1, 1, 9, {0, 0}},
      {"a sector not asked for",
       {B, 3, 1, 5, DiskOperation::Write, 0x10, -1},
       3,
       3,
       1,
       1,
       4,
       {0, 0}},
      {"a sector asked for",
       {B, 3, 1, 5, DiskOperation::Write, 0x03, -1},
       3,
       3,
       1,
       1,
       9,
       {3, 3, 3}},
      {"verify only", {B, 3, 1, 0, DiskOperation::Verify, 0x80, 1}, 4, 3, 1, 1, 9, {0x80, 0}},
      {"not a write", {B, 3, 1, 0, DiskOperation::Verify, 0x80, 1}, 3, 3, 1, 1, 9, {0, 0}},
      {"any, on a format", {B, 3, 1, 0, DiskOperation::Any, 0x04, 1}, 5, 3, 1, 1, 9, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisketteSystem fresh;
    std::string error;
    ASSERT_TRUE(fresh.insert(B, make_image("disk.img", patterned_image(SIZE_360K)), error));
    fresh.add_fault(c.fault);
    std::vector<uint8_t> buffer(c.count * SECTOR), fields;
    for (uint8_t s = 1; s <= c.count; ++s) fields.insert(fields.end(), {c.cylinder, c.head, s, 2});
    auto call = [&]() -> uint8_t {
      switch (c.function) {
        case 2: return fresh.read(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 3: return fresh.write(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 4: return fresh.verify(B, c.head, c.cylinder, c.sector, c.count);
        default: return fresh.format(B, c.head, c.cylinder, c.count, fields.data());
      }
    };
    std::vector<uint8_t> statuses;
    for (size_t i = 0; i < c.statuses.size(); ++i) statuses.push_back(call());
    EXPECT_EQ(statuses, c.statuses);
  }
}

TEST_F(Diskettes, TheObserverHearsEveryCallWithItsOutcome) {
  std::vector<pc::DiskCall> calls;
  disks.observer = [&](const pc::DiskCall& call) { calls.push_back(call); };
  insert(B, dir.file("new.img"));
  uint8_t buffer[9 * SECTOR] = {};
  disks.reset();
  disks.read(A, 0, 2, 1, 9, buffer);
  disks.write(B, 1, 7, 3, 2, buffer);
  format(B, 7, 1);
  disks.write(B, 1, 7, 3, 2, buffer);
  disks.verify(B, 1, 7, 3, 2);
  disks.read(5, 0, 0, 1, 1, buffer);
  const std::vector<pc::DiskCall> expected = {
      {0x00, 0, 0, 0, 0, 0, 0x00}, {0x02, A, 2, 0, 1, 9, 0x80}, {0x03, B, 7, 1, 3, 2, 0x04},
      {0x05, B, 7, 1, 0, 9, 0x00}, {0x03, B, 7, 1, 3, 2, 0x00}, {0x04, B, 7, 1, 3, 2, 0x00},
      {0x02, 5, 0, 0, 1, 1, 0x01}};
  EXPECT_EQ(calls, expected);
}

TEST_F(Diskettes, ABlankIsUnformattedAndItsFileAppearsOnlyWithAWholeVerifiedCopy) {
  const std::string path = dir.file("new.img");
  insert(B, path);
  EXPECT_EQ(disks.describe(B).text(), "new.img [blank]");
  std::vector<uint8_t> data(SECTOR, 0x3C);
  read(B, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
  EXPECT_EQ(disks.write(B, 0, 0, 1, 1, data.data()), media::DISK_SECTOR_NOT_FOUND);
  EXPECT_EQ(disks.verify(B, 0, 0, 1, 1), media::DISK_SECTOR_NOT_FOUND);
  EXPECT_TRUE(files().empty()) << "nothing was written yet";

  ASSERT_EQ(format(B, 0, 0), media::DISK_OK);
  EXPECT_EQ(read(B, 0, 0, 1, 9), std::vector<uint8_t>(9 * SECTOR, 0xF6));
  EXPECT_EQ(disks.write(B, 0, 0, 3, 1, data.data()), media::DISK_OK);
  EXPECT_EQ(disks.verify(B, 0, 0, 1, 9), media::DISK_OK);
  EXPECT_EQ(read(B, 0, 0, 3), data);
  EXPECT_EQ(disks.write(B, 0, 1, 1, 1, data.data()), media::DISK_SECTOR_NOT_FOUND) << "head 1";
  ASSERT_EQ(files().size(), 1u);
  EXPECT_TRUE(files()[0].starts_with(".new.img.vantrel-")) << "only the copy in progress";

  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
  EXPECT_EQ(read_file(path), image);
  EXPECT_EQ(files(), std::vector<std::string>{"new.img"});
  EXPECT_EQ(disks.describe(B).text(), "new.img");
}

TEST_F(Diskettes, ACopyIsSavedWholeInTheFormatItsMediaByteNamesWhateverTheFileWas) {
  struct Case {
    const char* what;
    media::DiskGeometry source;
    uint8_t media;
    size_t old_size;  // of the file the copy replaces; 0: a blank
  } cases[] = {
      {"320K over 360K", media::GEOMETRY_320K, 0xFF, SIZE_360K},
      {"160K over 360K", media::GEOMETRY_160K, 0xFE, SIZE_360K},
      {"360K over a blank", media::GEOMETRY_360K, 0xFD, 0},
      {"180K over 320K", media::GEOMETRY_180K, 0xFC, SIZE_320K},
      {"FBh 360K over 180K", media::GEOMETRY_360K, 0xFB, 184320},
      {"FBh 360K over 160K", media::GEOMETRY_360K, 0xFB, SIZE_160K},
      {"FAh 180K over 160K", media::GEOMETRY_180K, 0xFA, SIZE_160K},
      {"FAh 180K over 320K", media::GEOMETRY_180K, 0xFA, SIZE_320K},
      {"FAh 180K over 360K", media::GEOMETRY_180K, 0xFA, SIZE_360K},
      {"F9h keeps the file's size", media::GEOMETRY_360K, 0xF9, SIZE_360K},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("copy.img");
    fs::remove(path);
    if (c.old_size) write_file(path, std::vector<uint8_t>(c.old_size, 0x11));
    std::vector<uint8_t> image = patterned_image(c.source.bytes());
    image[SECTOR] = c.media;
    insert(B, path);
    ASSERT_EQ(copy(B, image, c.source), media::DISK_OK);
    disks.eject(B);
    EXPECT_EQ(read_file(path), image);
  }
}

TEST_F(Diskettes, AVerifyReadsBackWhatReachedTheFile) {
  insert(B, dir.file("new.img"));
  std::vector<uint8_t> image = patterned_image(SIZE_160K);
  image[SECTOR] = 0xFE;  // 160K: one head, eight sectors
  ASSERT_EQ(format(B, 0, 0), media::DISK_OK);
  ASSERT_EQ(disks.write(B, 0, 0, 1, 8, image.data()), media::DISK_OK);
  ASSERT_EQ(disks.verify(B, 0, 0, 1, 8), media::DISK_OK);

  // Something spoils the copy in progress on its way to the disk.
  const std::string temporary = dir.file(files().at(0));
  std::vector<uint8_t> spoilt = read_file(temporary);
  spoilt[100] ^= 0xFF;
  write_file(temporary, spoilt);
  EXPECT_EQ(disks.verify(B, 0, 0, 1, 8), media::DISK_CRC_ERROR);

  // Sectors a file of the copy's format has no room for.
  ASSERT_EQ(format(B, 1, 1), media::DISK_OK);
  ASSERT_EQ(disks.write(B, 1, 1, 1, 8, image.data()), media::DISK_OK);
  EXPECT_EQ(disks.verify(B, 1, 1, 1, 8), media::DISK_CRC_ERROR) << "head 1 of a 160K copy";
  ASSERT_EQ(format(B, 2, 0), media::DISK_OK);
  ASSERT_EQ(disks.write(B, 0, 2, 9, 1, image.data()), media::DISK_OK);
  EXPECT_EQ(disks.verify(B, 0, 2, 9, 1), media::DISK_CRC_ERROR) << "sector 9 of a 160K copy";
}

TEST_F(Diskettes, ACopyThatNeverFinishesLeavesTheOldImageAsItWas) {
  const std::vector<uint8_t> old_image = patterned_image(SIZE_360K);
  const std::string path = make_image("disk.img", old_image);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  std::vector<uint8_t> image = patterned_image(SIZE_320K);
  image[SECTOR] = 0xFF;
  media::DiskGeometry half = media::GEOMETRY_320K;
  half.cylinders = 20;
  {
    DisketteSystem leaving;  // the program ends half way
    std::string error;
    ASSERT_TRUE(leaving.insert(B, path, error)) << error;
    ASSERT_TRUE(leaving.insert(A, dir.file("blank.img"), error)) << error;
    std::swap(leaving, disks);
    EXPECT_EQ(copy(B, image, half), media::DISK_OK);
    EXPECT_EQ(copy(A, image, half), media::DISK_OK);
    std::swap(leaving, disks);
  }
  EXPECT_EQ(read_file(path), old_image);
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"}) << "no copy in progress is left";

  insert(B, path);  // the diskette is changed half way
  EXPECT_EQ(copy(B, image, half), media::DISK_OK);
  disks.eject(B);
  EXPECT_EQ(read_file(path), old_image);
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"});
}

TEST_F(Diskettes, ADestinationOfAnyLegalNameTakesACopy) {
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  for (const size_t length : {size_t(246), size_t(251)}) {  // with ".img": 250 and 255 bytes
    SCOPED_TRACE(length);
    const std::string name = std::string(length, 'L') + ".img";
    for (const bool existing : {false, true}) {
      if (existing) write_file(dir.file(name), patterned_image(SIZE_160K));
      insert(B, dir.file(name));
      ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
      disks.eject(B);
      EXPECT_EQ(read_file(dir.file(name)), image);
      EXPECT_EQ(files(), std::vector<std::string>{name});
      fs::remove(dir.file(name));
    }
  }
}

TEST_F(Diskettes, NoCopyWritesThroughALinkOrReplacesOne) {
  const std::vector<uint8_t> victim_bytes = patterned_image(SIZE_160K);
  const std::string victim = make_image("victim.img", victim_bytes);
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;

  // A link at the destination is a write-protected diskette.
  fs::create_symlink(victim, dir.file("linked.img"));
  insert(B, dir.file("linked.img"));
  EXPECT_EQ(disks.describe(B).text(), "linked.img [ro]");
  EXPECT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_WRITE_PROTECTED);
  EXPECT_EQ(read(B, 0, 0, 1), slice(victim_bytes, 0, SECTOR)) << "it reads as what it names";
  disks.eject(B);

  // Links planted where a copy's file might be made: never followed.
  for (const char* name : {"new.img.vantrel-new", ".new.img.vantrel-new", ".new.img.vantrel-"})
    fs::create_symlink(victim, dir.file(name));
  insert(B, dir.file("new.img"));
  ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
  disks.eject(B);
  EXPECT_EQ(read_file(dir.file("new.img")), image);

  // A link put in place of the copy in progress, or of the image, while
  // the copy runs: the copy fails and leaves the link and its target alone.
  for (const bool at_temporary : {true, false}) {
    SCOPED_TRACE(at_temporary ? "the copy in progress" : "the image");
    const std::string path = make_image("disk.img", patterned_image(SIZE_360K));
    insert(B, path);
    media::DiskGeometry half = media::GEOMETRY_360K;
    half.cylinders = 20;
    ASSERT_EQ(copy(B, image, half), media::DISK_OK);
    std::string replaced = path;
    for (const std::string& name : files())
      if (at_temporary && name.starts_with(".disk.img.vantrel-")) replaced = dir.file(name);
    fs::remove(replaced);
    fs::create_symlink(victim, replaced);
    EXPECT_NE(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
    disks.eject(B);
    if (at_temporary) {
      EXPECT_FALSE(fs::is_symlink(path));
    }
    fs::remove(path);
    fs::remove(replaced);
  }
  EXPECT_EQ(read_file(victim), victim_bytes);
}

TEST_F(Diskettes, AnAutoloaderClaimsEachBlankAndFeedsTheNextOnceACopyIsInItsFile) {
  fs::create_directory(dir.file("copies"));
  write_file(dir.file("copies/copy-01.img"), patterned_image(SIZE_360K));
  {
    DisketteSystem hopper;
    std::string error;
    ASSERT_TRUE(hopper.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    std::swap(hopper, disks);
    EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");
    EXPECT_EQ(read_file(dir.file("copies/copy-02.img")).size(), 0u) << "the number is claimed";

    // Formats (the copier formats cylinder 39 while it retries cylinder 0)
    // finish no diskette.
    ASSERT_EQ(format(B, 39, 0, 9, 0), media::DISK_OK);
    ASSERT_EQ(format(B, 0, 0), media::DISK_OK);
    EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");

    std::vector<uint8_t> image = patterned_image(SIZE_320K);
    image[SECTOR] = 0xFF;
    write_file(dir.file("copies/copy-04.img"), {0x0D, 0x0A});  // someone else's file: skipped
    for (const int n : {2, 3, 5}) {
      ASSERT_EQ(copy(B, image, media::GEOMETRY_320K), media::DISK_OK);
      EXPECT_EQ(read_file(dir.file("copies/copy-0" + std::to_string(n) + ".img")), image);
    }
    EXPECT_EQ(disks.describe(B).text(), "copy-06.img [auto 6, blank]");
    std::swap(hopper, disks);
  }
  EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img", "copy-03.img",
                                                       "copy-04.img", "copy-05.img"}))
      << "the unused claim is gone";
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), patterned_image(SIZE_360K));
  EXPECT_EQ(read_file(dir.file("copies/copy-04.img")), (std::vector<uint8_t>{0x0D, 0x0A}));
}

TEST_F(Diskettes, TwoAutoloadersSharingAFolderNeverWriteTheSameFile) {
  fs::create_directory(dir.file("copies"));
  std::vector<uint8_t> first = patterned_image(SIZE_360K), second(SIZE_360K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFD;
  {
    DisketteSystem one, two;
    std::string error;
    ASSERT_TRUE(one.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    ASSERT_TRUE(two.insert(B, dir.file("copies/copy-%02d.img"), error)) << error;
    EXPECT_EQ(one.describe(B).text(), "copy-01.img [auto 1, blank]");
    EXPECT_EQ(two.describe(B).text(), "copy-02.img [auto 2, blank]");
    for (int round = 0; round < 2; ++round) {
      std::swap(one, disks);
      ASSERT_EQ(copy(B, first, media::GEOMETRY_360K), media::DISK_OK);
      std::swap(one, disks);
      std::swap(two, disks);
      ASSERT_EQ(copy(B, second, media::GEOMETRY_360K), media::DISK_OK);
      std::swap(two, disks);
    }
  }
  EXPECT_EQ(files("copies"),
            (std::vector<std::string>{"copy-01.img", "copy-02.img", "copy-03.img", "copy-04.img"}));
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), first);
  EXPECT_EQ(read_file(dir.file("copies/copy-02.img")), second);
  EXPECT_EQ(read_file(dir.file("copies/copy-03.img")), first);
  EXPECT_EQ(read_file(dir.file("copies/copy-04.img")), second);
}

// A run killed half way through a copy leaves its claim and the copy in
// progress; the next run takes the claim up first and removes the copy
// in progress once it writes to the folder.
TEST_F(Diskettes, WhatAKilledRunLeftIsTakenUpOrRemovedByTheNext) {
  fs::create_directory(dir.file("copies"));
  const std::string pattern = dir.file("copies/copy-%02d.img");
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  half.cylinders = 20;
  OtherProcess killed_run([&] {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    if (copy(B, image, half) != media::DISK_OK) return 2;
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_TRUE(killed(killed_run.wait()));
  const std::vector<std::string> left = files("copies");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].starts_with(".copy-01.img.vantrel-")) << left[0];
  EXPECT_EQ(left[1], "copy-01.img");
  EXPECT_TRUE(read_file(dir.file("copies/copy-01.img")).empty());

  {
    DisketteSystem next;
    std::string error;
    ASSERT_TRUE(next.insert(B, pattern, error)) << error;
    std::swap(next, disks);
    EXPECT_EQ(disks.describe(B).text(), "copy-01.img [auto 1, blank]") << "the claim is taken up";
    ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
    EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), image);
    EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img"}))
        << "the abandoned copy in progress is gone";
    std::swap(next, disks);
  }
  EXPECT_EQ(files("copies"), std::vector<std::string>{"copy-01.img"}) << "no empty claim stays";
}

// The copy in progress of another Vantrel that is running is left alone,
// and so is its claim.
TEST_F(Diskettes, ARunningVantrelKeepsItsClaimAndItsCopyInProgress) {
  fs::create_directory(dir.file("copies"));
  const std::string pattern = dir.file("copies/copy-%02d.img");
  std::vector<uint8_t> first = patterned_image(SIZE_360K), second(SIZE_360K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  half.cylinders = 20;
  Signal halfway, go_on;
  OtherProcess other([&] {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    if (copy(B, first, half) != media::DISK_OK) return 2;
    halfway.give();
    if (!go_on.wait()) return 3;
    const uint8_t finished = copy(B, first, media::GEOMETRY_360K, true, 20);
    std::swap(run, disks);  // ends with this Vantrel, which removes its next claim
    return finished == media::DISK_OK ? 0 : 4;
  });
  ASSERT_TRUE(halfway.wait());
  insert(B, pattern);
  EXPECT_EQ(disks.describe(B).text(), "copy-02.img [auto 2, blank]");
  ASSERT_EQ(copy(B, second, media::GEOMETRY_360K), media::DISK_OK);
  go_on.give();
  ASSERT_TRUE(exited_well(other.wait()));
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), first) << "its copy was finished";
  EXPECT_EQ(read_file(dir.file("copies/copy-02.img")), second);
  disks.eject(B);
  EXPECT_EQ(files("copies"), (std::vector<std::string>{"copy-01.img", "copy-02.img"}));
}

TEST_F(Diskettes, TwoRunningVantrelsNeverShareANumber) {
  constexpr int COPIES = 8;  // each
  fs::create_directory(dir.file("copies"));
  const std::string pattern = dir.file("copies/c-%d.img");
  std::vector<uint8_t> first = patterned_image(SIZE_160K), second(SIZE_160K, 0x77);
  first[SECTOR] = second[SECTOR] = 0xFE;
  Signal start;
  auto copies = [&](const std::vector<uint8_t>& image) {
    DisketteSystem run;
    std::string error;
    if (!run.insert(B, pattern, error)) return 1;
    std::swap(run, disks);
    for (int i = 0; i < COPIES; ++i)
      if (copy(B, image, media::GEOMETRY_160K) != media::DISK_OK) return 2;
    std::swap(run, disks);
    return 0;
  };
  OtherProcess other([&] { return start.wait() ? copies(second) : 3; });
  start.give();
  EXPECT_EQ(copies(first), 0);
  ASSERT_TRUE(exited_well(other.wait()));
  int of_first = 0, of_second = 0;
  for (const std::string& name : files("copies")) {
    const std::vector<uint8_t> bytes = read_file(dir.file("copies/" + name));
    of_first += bytes == first;
    of_second += bytes == second;
  }
  EXPECT_EQ(files("copies").size(), size_t(2 * COPIES)) << "no claim stays, none is shared";
  EXPECT_EQ(of_first, COPIES);
  EXPECT_EQ(of_second, COPIES);
}

TEST_F(Diskettes, TheDisketteJustReadThroughIsWriteProtectedUntilAnotherGoesIn) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  const std::string path = make_image("master.img", image);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(A, path);
  for (uint8_t c = 0; c < 20; ++c) read(A, c, 0, 1, 9);
  EXPECT_EQ(disks.describe(A).text(), "master.img") << "reading a part makes no source";
  for (uint8_t c = 20; c < 40; ++c) read(A, c, 1, 1, 9);
  EXPECT_EQ(disks.describe(A).text(), "master.img [src, ro]");
  EXPECT_EQ(disks.describe(A, true).text(), "master.img [raw, src, ro]");
  // The status line cuts a name and drops notes apart.
  EXPECT_EQ(disks.describe(A).name, "master.img");
  EXPECT_EQ(disks.describe(A).notes, "src, ro");
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K), media::DISK_WRITE_PROTECTED);
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K, false), media::DISK_WRITE_PROTECTED);
  EXPECT_EQ(read_file(path), image);
  EXPECT_EQ(fs::last_write_time(path), written);

  insert(A, path);  // put in again, as another diskette would be
  EXPECT_EQ(disks.describe(A).text(), "master.img");
  EXPECT_EQ(format(A, 0, 0), media::DISK_OK);
}

TEST_F(Diskettes, OnlyTheDisketteLoadedLastIsTheSource) {
  std::vector<uint8_t> a_image = patterned_image(SIZE_360K), b_image(SIZE_360K, 0x66);
  a_image[SECTOR] = b_image[SECTOR] = 0xFD;
  const std::string a = make_image("a.img", a_image), b = make_image("b.img", b_image);
  insert(A, a);
  insert(B, b);
  struct Step {
    uint8_t drive;
    uint8_t cylinders;        // read from cylinder 0 on
    const char* a_described;  // what the drives then say
    const char* b_described;
  } steps[] = {
      {B, 40, "a.img", "b.img [src, ro]"},
      {A, 39, "a.img", "b.img [src, ro]"},  // a load that failed
      {A, 40, "a.img [src, ro]", "b.img"},
      {A, 40, "a.img [src, ro]", "b.img"},
      {B, 40, "a.img", "b.img [src, ro]"},
      {A, 40, "a.img [src, ro]", "b.img"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message()
                 << "drive " << int(step.drive) << ", " << int(step.cylinders) << " cylinders");
    for (uint8_t c = 0; c < step.cylinders; ++c)
      for (uint8_t h = 0; h < 2; ++h) {
        read(step.drive, c, h, 1, 9);
        ASSERT_EQ(last_status, media::DISK_OK);
      }
    EXPECT_EQ(disks.describe(A).text(), step.a_described);
    EXPECT_EQ(disks.describe(B).text(), step.b_described);
  }
  EXPECT_EQ(copy(A, b_image, media::GEOMETRY_360K), media::DISK_WRITE_PROTECTED) << "the source";
  EXPECT_EQ(copy(B, a_image, media::GEOMETRY_360K), media::DISK_OK) << "no longer the source";
  EXPECT_EQ(read_file(b), a_image);
  EXPECT_EQ(read_file(a), a_image);
}

TEST_F(Diskettes, AFileChangedOnTheHostIsAChangedDiskette) {
  const std::string path = make_image("disk.img", patterned_image(SIZE_360K));
  insert(A, path);
  read(A, 0, 0, 1);
  // As another tool would change it, a moment later.
  auto change_file = [&](const std::vector<uint8_t>& bytes) {
    const auto before = fs::last_write_time(path);
    write_file(path, bytes);
    fs::last_write_time(path, before + std::chrono::seconds(1));
  };
  std::vector<uint8_t> changed(SIZE_360K, 0x42);
  change_file(changed);
  EXPECT_EQ(read(A, 0, 0, 1), slice(changed, 0, SECTOR)) << "cylinder 0 reads the new diskette";
  EXPECT_EQ(last_status, media::DISK_OK);

  changed.assign(SIZE_360K, 0x43);
  change_file(changed);
  for (int i = 0; i < 2; ++i) {
    read(A, 5, 0, 1);
    EXPECT_EQ(last_status, media::DISK_MEDIA_CHANGED) << "until the program starts again";
  }
  read(A, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_OK);
  EXPECT_EQ(read(A, 5, 0, 1), slice(changed, 0, SECTOR));

  fs::remove(path);
  read(A, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "nothing there: a blank";
  EXPECT_EQ(disks.describe(A).text(), "disk.img [blank]");
  write_file(path, std::vector<uint8_t>(1000));
  read(A, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_NOT_READY);
  EXPECT_EQ(disks.describe(A).text(), "disk.img [not an image]");
  EXPECT_EQ(disks.describe(A, true).text(), "disk.img [not an image]");
  EXPECT_EQ(format(A, 0, 0), media::DISK_NOT_READY);
  EXPECT_EQ(read_file(path).size(), 1000u);

  // Replaced while a copy is written onto it: the copy fails, the new file stays.
  change_file(patterned_image(SIZE_360K));
  std::vector<uint8_t> image(SIZE_360K, 0x55);
  image[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  half.cylinders = 20;
  ASSERT_EQ(copy(A, image, half), media::DISK_OK);
  change_file(changed);
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K, true, 20), media::DISK_MEDIA_CHANGED);
  disks.eject(A);
  EXPECT_EQ(read_file(path), changed);
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"});
}

TEST_F(Diskettes, AFileThatCannotBeWrittenFailsTheCallAndLeavesNoPartOfItBehind) {
  insert(B, dir.file("new.img"));
  uint8_t status = 0;
  {
    FileSizeLimit limit(100'000);  // less than an image
    status = format(B, 0, 0);
  }

  EXPECT_EQ(status, media::DISK_CONTROLLER_FAILURE);
  EXPECT_TRUE(fs::is_empty(dir.path)) << "neither the image nor a part of it";
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  EXPECT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK) << "once there is room";
  EXPECT_EQ(read_file(dir.file("new.img")), image);
}

}  // namespace

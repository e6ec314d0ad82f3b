/*
 * Tests DisketteSystem through the Diskettes fixture, whose image files live in a temporary
 * folder. It covers what may be inserted and how a drive describes its diskette as a file name
 * plus bracketed notes such as blank, ro, raw and src. It checks the statuses that read, write,
 * verify and format return, and the injected faults and observer records. It covers the diskette
 * read through last, which becomes a write-protected source, and an image file changed by the host
 * while in a drive. Most tests check the file's bytes and modification time afterwards.
 */
#include "pc/diskette_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "diskettes_fixture.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using pc::DisketteSystem;
using namespace diskettes_test;

// After every refused spec drive B must still hold b.img, so a failed insert must not eject the
// diskette already there.
TEST_F(Diskettes, WhatIsNotADisketteImageIsRefusedAndTheDriveKeepsWhatItHeld) {
  insert(A, make_image("a.img", patterned_image(SIZE_360K)));
  insert(B, make_image("b.img", patterned_image(SIZE_160K)));
  const std::string small = make_image("small.img", std::vector<uint8_t>(1000));
  fs::create_directory(dir.file("folder"));
  // The expected reasons: 1000 bytes is no known image size, a folder is not a file, a new file or
  // pattern needs an existing parent folder, and a pattern needs %d. A file already in drive A is
  // refused even when its path is spelt with "/./".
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
}

TEST_F(Diskettes, WhatADriveHoldsIsDescribedByItsFileAndItsNotes) {
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  // The second sector's first byte, where the first FAT's media byte sits, is set to 0xFD because
  // this image is later copied onto a diskette.
  image[SECTOR] = 0xFD;
  const std::string disk = make_image("disk.img", image);
  // A diskette reached through a symbolic link is described as write-protected without any ":ro".
  fs::create_symlink(disk, dir.file("linked.img"));
  struct Case {
    std::string spec;
    const char* described;
    const char* raw_named;  // the format named even where it is raw
  } cases[] = {
      {disk, "disk.img", "disk.img [raw]"},
      {disk + ":ro", "disk.img [ro]", "disk.img [raw, ro]"},
      {dir.file("linked.img"), "linked.img [ro]", "linked.img [raw, ro]"},
      {dir.file("new.img"), "new.img [blank]", "new.img [raw, blank]"},
      {dir.file("new.img:ro"), "new.img [blank, ro]", "new.img [raw, blank, ro]"},
  };
  // describe(B, true) also names the image format as "raw".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    insert(B, c.spec);
    EXPECT_EQ(disks.describe(B).text(), c.described);
    EXPECT_EQ(disks.describe(B, true).text(), c.raw_named);
    // name holds the bare file name: both the folder and ":ro" are dropped.
    EXPECT_EQ(disks.describe(B).name, fs::path(c.spec.substr(0, c.spec.find(":ro"))).filename());
  }
  insert(B, dir.file("new.img"));
  // Copying a whole image onto the blank writes its file, and the blank note goes.
  ASSERT_EQ(copy(B, image, media::GEOMETRY_360K), media::DISK_OK);
  EXPECT_EQ(disks.describe(B).text(), "new.img") << "a blank no more once a copy is in its file";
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
  // A drive emptied by eject answers exactly like one that never held anything.
  disks.eject(A);
  EXPECT_EQ(disks.describe(A).text(), "empty");
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), media::DISK_NOT_READY);
}

// Bad drive, head, sector 0, a count of 0, no format fields and size code 8 are refused as bad
// commands. Cylinder 40, one past a 360K diskette's last, is only reported as not found.
TEST_F(Diskettes, CallsAreCheckedTheWayTheBiosChecksThem) {
  insert(A, make_image("disk.img", patterned_image(SIZE_360K)));
  uint8_t buffer[SECTOR];
  EXPECT_EQ(disks.read(2, 0, 0, 1, 1, buffer), media::DISK_BAD_COMMAND) << "drive 2";
  EXPECT_EQ(disks.read(A, 2, 0, 1, 1, buffer), media::DISK_BAD_COMMAND) << "head 2";
  EXPECT_EQ(disks.read(A, 0, 0, 0, 1, buffer), media::DISK_BAD_COMMAND) << "sector 0";
  EXPECT_EQ(disks.read(A, 0, 40, 1, 1, buffer), media::DISK_SECTOR_NOT_FOUND)
      << "cylinder 40, beyond the diskette";
  EXPECT_EQ(disks.write(A, 0, 0, 1, 0, buffer), media::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.verify(A, 0, 0, 1, 0), media::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.format(A, 0, 0, 0, buffer), media::DISK_BAD_COMMAND) << "no fields";
  // The fixture's format writes its size code into every field. The usual 128 << n rule makes code
  // 2 mean 512-byte sectors, and 8 is refused.
  EXPECT_EQ(format(A, 0, 0, 9, -1, 8), media::DISK_BAD_COMMAND) << "size code 8";
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), media::DISK_OK) << "nothing was spoilt";
}

// Write protection comes two ways, a ":ro" spec and a file whose mode forbids writing. Either way,
// writes and formats must be refused, reads must still pass, and the file's bytes and modification
// time must stay as they were.
TEST_F(Diskettes, AWriteProtectedDiskettePassesReadsAndRefusesWritesAndFormats) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  auto refuses_writes = [&](const std::string& spec) {
    SCOPED_TRACE(spec);
    // Where the spec has no ":ro", find gives npos and substr keeps the whole spec.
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
  };
  refuses_writes(make_image("ro.img", image) + ":ro");
  // The locked file is tried as an unprivileged user, because root may write a file whatever its
  // mode bits.
  as_unprivileged_user(dir.path, [&] {
    const std::string locked = make_image("locked.img", image);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    refuses_writes(locked);
  });
  // A write-protected blank cannot be formatted, so its file must never come into being.
  insert(B, dir.file("blank.img:ro"));
  EXPECT_EQ(disks.describe(B).text(), "blank.img [blank, ro]");
  EXPECT_EQ(format(B, 0, 0), media::DISK_WRITE_PROTECTED);
  EXPECT_FALSE(fs::exists(dir.file("blank.img")));
}

TEST_F(Diskettes, FaultsFailTheCallsTheyNameForAsLongAsTheyLast) {
  using pc::DiskOperation;
  // A fault lists drive, cylinder, head, sector, operation, status and count. A count of -1 is
  // never spent, so "a sector asked for" fails on all three calls, while a count of 2 fails twice
  // and then passes.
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
    // Each case gets its own DisketteSystem so that a fault spent in one case cannot carry into
    // the next.
    DisketteSystem fresh;
    std::string error;
    ASSERT_TRUE(fresh.insert(B, make_image("disk.img", patterned_image(SIZE_360K)), error));
    fresh.add_fault(c.fault);
    std::vector<uint8_t> buffer(c.count * SECTOR), fields;
    // Format fields are cylinder, head, sector and size code 2, one set per sector counted, so a
    // format call names the same track as the fault.
    for (uint8_t s = 1; s <= c.count; ++s) fields.insert(fields.end(), {c.cylinder, c.head, s, 2});
    auto call = [&]() -> uint8_t {
      // Function numbers 2 to 5 stand for read, write, verify and format, as in the BIOS disk
      // service. The disk calls take head before cylinder.
      switch (c.function) {
        case 2: return fresh.read(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 3: return fresh.write(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 4: return fresh.verify(B, c.head, c.cylinder, c.sector, c.count);
        default: return fresh.format(B, c.head, c.cylinder, c.count, fields.data());
      }
    };
    std::vector<uint8_t> statuses;
    // The call is repeated once per expected status, so the length of that list decides how many
    // times a counted fault is tried.
    for (size_t i = 0; i < c.statuses.size(); ++i) statuses.push_back(call());
    EXPECT_EQ(statuses, c.statuses);
  }
}

// Each DiskCall holds function, drive, cylinder, head, sector, count and status in that order,
// although the calls take head before cylinder. reset gives an all-zero record, the empty drive A
// gives 0x80, and the unformatted track gives 0x04. A format records sector 0 with its field
// count, and drive 5 gives 0x01.
TEST_F(Diskettes, TheObserverHearsEveryCallWithItsOutcome) {
  std::vector<pc::DiskCall> calls;
  disks.observer = [&](const pc::DiskCall& call) { calls.push_back(call); };
  insert(B, dir.file("new.img"));
  uint8_t buffer[9 * SECTOR] = {};
  disks.reset();
  disks.read(A, 0, 2, 1, 9, buffer);
  // new.img is a blank, so this write finds no sector. Only the format of cylinder 7, head 1 lets
  // the second write and the verify through.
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

// The file's time is set an hour back so that any rewrite, even one in the same second, would show
// as a changed time.
TEST_F(Diskettes, TheDisketteJustReadThroughIsWriteProtectedUntilAnotherGoesIn) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  const std::string path = make_image("master.img", image);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(A, path);
  // Reads through cylinder 19 cover only part of the diskette and mark nothing.
  for (uint8_t c = 0; c < 20; ++c) read(A, c, 0, 1, 9);
  EXPECT_EQ(disks.describe(A).text(), "master.img") << "reading a part makes no source";
  // Once reads have run on through cylinder 39, the diskette becomes the source: noted src and
  // write-protected, with no ":ro" in its spec.
  for (uint8_t c = 20; c < 40; ++c) read(A, c, 1, 1, 9);
  EXPECT_EQ(disks.describe(A).text(), "master.img [src, ro]");
  EXPECT_EQ(disks.describe(A, true).text(), "master.img [raw, src, ro]");
  // The status line cuts a name and drops notes apart.
  EXPECT_EQ(disks.describe(A).name, "master.img");
  EXPECT_EQ(disks.describe(A).notes, "src, ro");
  // A copy onto the source is refused with either value of the fourth argument, and the file keeps
  // its bytes and its time.
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K), media::DISK_WRITE_PROTECTED);
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K, false), media::DISK_WRITE_PROTECTED);
  EXPECT_EQ(read_file(path), image);
  EXPECT_EQ(fs::last_write_time(path), written);

  // Inserting the same file again counts as another diskette, which clears the source mark and
  // lets a format through.
  insert(A, path);  // put in again, as another diskette would be
  EXPECT_EQ(disks.describe(A).text(), "master.img");
  EXPECT_EQ(format(A, 0, 0), media::DISK_OK);
}

TEST_F(Diskettes, OnlyTheDisketteLoadedLastIsTheSource) {
  std::vector<uint8_t> a_image = patterned_image(SIZE_360K), b_image(SIZE_360K, 0x66);
  // Both images carry 0xFD where the first FAT's media byte sits, so a copy of one onto the
  // other's file is checked byte for byte against a file of the same size.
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
  // Each step reads every track of one drive from cylinder 0. A drive read through becomes the
  // source and the other drive loses the mark. The step that stops at cylinder 38 changes nothing.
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
  // Only A, read through last, is protected. B was the source until A was read through after it,
  // and it now takes the copy.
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
    // The time is moved on a second past its old value so the change shows even when the write
    // lands within the same second as the last one seen.
    const auto before = fs::last_write_time(path);
    write_file(path, bytes);
    fs::last_write_time(path, before + std::chrono::seconds(1));
  };
  std::vector<uint8_t> changed(SIZE_360K, 0x42);
  change_file(changed);
  // A change first seen on a cylinder 0 access is taken as a new diskette straight away.
  EXPECT_EQ(read(A, 0, 0, 1), slice(changed, 0, SECTOR)) << "cylinder 0 reads the new diskette";
  EXPECT_EQ(last_status, media::DISK_OK);

  changed.assign(SIZE_360K, 0x43);
  change_file(changed);
  // A change first seen on another cylinder is reported as media changed on every call, until
  // cylinder 0 is read again. After that the new contents are served.
  for (int i = 0; i < 2; ++i) {
    read(A, 5, 0, 1);
    EXPECT_EQ(last_status, media::DISK_MEDIA_CHANGED) << "until the program starts again";
  }
  read(A, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_OK);
  EXPECT_EQ(read(A, 5, 0, 1), slice(changed, 0, SECTOR));

  // With the file gone the drive holds a blank, so nothing is found. A file of no image size makes
  // the drive not ready, and format leaves that file untouched.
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
  // A 20-cylinder copy succeeds first, then the file is changed before the next copy call, which
  // must report media changed. files() then shows nothing else left in the folder.
  ASSERT_EQ(copy(A, image, half), media::DISK_OK);
  change_file(changed);
  EXPECT_EQ(copy(A, image, media::GEOMETRY_360K, true, 20), media::DISK_MEDIA_CHANGED);
  disks.eject(A);
  EXPECT_EQ(read_file(path), changed);
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"});
}

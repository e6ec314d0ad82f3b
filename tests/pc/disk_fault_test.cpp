/*
 * Tests the command-line form of a disk fault,
 * DRIVE:CYLINDER:HEAD[:SECTOR]:OPERATION[:STATUS[:COUNT]], as parse_disk_fault reads it. The tests
 * also check that each mistake is refused with a reason naming the bad field, and how a DiskFaults
 * collection matches a call against a fault's track, sectors and operation and spends a counted
 * fault.
 */
#include "pc/disk_fault.h"

#include <gtest/gtest.h>

using pc::DiskFault;
using pc::DiskOperation;

TEST(DiskFault, TheCommandLineFormIsRead) {
  // A text with no sector gives sector 0, with no status 0x10, and with no count
  // DiskFault::ALWAYS, as the first and third cases show. The status is read in hex, so "4" gives
  // 0x04 and "ff" gives 0xFF. Drive letters and operation names are accepted in either case.
  struct Case {
    const char* text;
    uint8_t drive, cylinder, head, sector;
    DiskOperation operation;
    uint8_t status;
    int count;
  } cases[] = {
      {"a:12:1:read", 0, 12, 1, 0, DiskOperation::Read, 0x10, DiskFault::ALWAYS},
      {"B:0:0:3:write:03:3", 1, 0, 0, 3, DiskOperation::Write, 0x03, 3},
      {"b:39:1:Verify:80", 1, 39, 1, 0, DiskOperation::Verify, 0x80, DiskFault::ALWAYS},
      {"a:79:0:9:format:4", 0, 79, 0, 9, DiskOperation::Format, 0x04, DiskFault::ALWAYS},
      {"a:5:0:any:ff:1", 0, 5, 0, 0, DiskOperation::Any, 0xFF, 1},
      {"a:5:0:any:ff:1000000", 0, 5, 0, 0, DiskOperation::Any, 0xFF, 1'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DiskFault f;
    std::string error;
    // ASSERT stops the case on a refusal, so the field checks below never read a half-filled
    // fault.
    ASSERT_TRUE(pc::parse_disk_fault(c.text, f, error)) << error;
    EXPECT_EQ(f.drive, c.drive);
    EXPECT_EQ(f.cylinder, c.cylinder);
    EXPECT_EQ(f.head, c.head);
    EXPECT_EQ(f.sector, c.sector);
    EXPECT_EQ(f.operation, c.operation);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.count, c.count);
  }
}

TEST(DiskFault, MistakesAreRefusedWithAReason) {
  // Cylinder 80, head 2, sector 0 and status 00 are all out of range. Seven fields without a
  // sector are reported as too many, while eight fields get the usage form, DRIVE:CYLINDER and the
  // rest.
  struct Case {
    const char* text;
    const char* reason;  // a word the reason must contain
  } cases[] = {
      {"a:1:read", "DRIVE:CYLINDER"},
      {"c:1:0:read", "drive"},
      {"a:80:0:read", "cylinder"},
      {"a:x:0:read", "cylinder"},
      {"a:1:2:read", "head"},
      {"a:1:0:0:read", "sector"},
      {"a:1:0:erase", "operation"},
      {"a:1:0:5", "operation"},
      {"a:1:0:read:00", "status"},
      {"a:1:0:read:1g", "status"},
      {"a:1:0:read:10:0", "the count is a number of times from 1 to 1000000"},
      {"a:1:0:read:10:-2", "the count is a number of times from 1 to 1000000"},
      {"a:1:0:read:10:1000001", "the count is a number of times from 1 to 1000000"},
      {"a:1:0:2:read:10:1:9", "DRIVE:CYLINDER"},
      {"a:1:0:read:10:1:9", "too many"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DiskFault f;
    std::string error;
    EXPECT_FALSE(pc::parse_disk_fault(c.text, f, error));
    // Each reason is matched only on a word it must contain, so the rest of the message may change
    // freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Calls that miss leave the count alone: three misses come before the two strikes that spend the
// first fault.
TEST(DiskFault, AFaultStrikesItsTrackSectorsAndOperationAsOftenAsItsCount) {
  pc::DiskFaults faults;
  faults.add({1, 3, 1, 5, DiskOperation::Write, 0x03, 2});
  faults.add({1, 7, 0, 0, DiskOperation::Any, 0x10, DiskFault::ALWAYS});

  // strike takes cylinder, head, then two values describing the sectors asked for, then the
  // operation. No drive is passed.
  EXPECT_EQ(faults.strike(3, 1, 1, 4, DiskOperation::Write), 0) << "sector 5 not asked for";
  EXPECT_EQ(faults.strike(3, 0, 1, 9, DiskOperation::Write), 0) << "other head";
  EXPECT_EQ(faults.strike(3, 1, 1, 9, DiskOperation::Read), 0) << "other operation";
  EXPECT_EQ(faults.strike(3, 1, 1, 9, DiskOperation::Write), 0x03);
  EXPECT_EQ(faults.strike(3, 1, 5, 5, DiskOperation::Write), 0x03);
  EXPECT_EQ(faults.strike(3, 1, 1, 9, DiskOperation::Write), 0) << "spent after two";

  // Sector 0 and Any match every sector and operation. An ALWAYS fault is never spent, so Read
  // strikes twice in a row.
  for (DiskOperation op : {DiskOperation::Read, DiskOperation::Write, DiskOperation::Verify,
                           DiskOperation::Format, DiskOperation::Read})
    EXPECT_EQ(faults.strike(7, 0, 1, 9, op), 0x10);
}

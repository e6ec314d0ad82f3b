/*
 * Checks the built sample diskettes three ways: by their raw bytes against the geometry table,
 * through mtools and fsck.fat, and by driving the sample maker and ImageBuilder with input they
 * must refuse. Each Sample holds the expected size, media byte and recursive listing, and
 * image_path finds its image in the data folder. Tests that call external tools first assert that
 * those tools are installed, so a missing tool fails the test instead of skipping it.
 */
#include <gtest/gtest.h>

#include <string>

#include "fat12_image.h"
#include "output_file.h"
#include "sample_manifest.h"
#include "tool_run.h"

namespace {

// Built images are read from here; SOURCES holds the original file texts that the mtype output is
// compared against.
const std::string SAMPLES = std::string(VANTREL_DATA_DIR) + "/samples/";
const std::string SOURCES = std::string(VANTREL_SOURCE_DIR) + "/data/samples/";

// `media` must match the geometry table's media byte, because the first test looks for it both in
// the BPB and at the start of the FAT.
struct Sample {
  const char* name;
  int size_kb;
  uint8_t media;
  std::string tree;  // mdir -/ -b: everything but hidden entries, directories first
};

// The order matters: index 3 is the 360K sample, which the hidden-file test picks by position.
const Sample SAMPLE_DISKETTES[] = {
    {"sample-160k", 160, 0xFE, "::/CHECKLST.TXT\n::/LETTERS/\n::/README\n::/LETTERS/MEMO.TXT\n"},
    {"sample-180k", 180, 0xFC, "::/INVOICE.TXT\n::/PRICES.DAT\n::/README\n"},
    {"sample-320k", 320, 0xFF,
     "::/GUIDE.TXT\n::/SOURCE/\n::/README\n::/SOURCE/HELLO.BAS\n::/SOURCE/SORT.BAS\n"},
    {"sample-360k", 360, 0xFD,
     "::/REPORT.TXT\n::/SUBDIR/\n::/DATA.OLD/\n::/README\n::/SUBDIR/LETTER.TXT\n::/SUBDIR/"
     "NOTES.TXT\n"
     "::/SUBDIR/EMPTY.TXT\n::/DATA.OLD/BUDGET.DAT\n::/DATA.OLD/OLDREPT.TXT\n"},
};

std::string image_path(const Sample& sample) { return SAMPLES + sample.name + ".img"; }

}  // namespace

TEST(SampleDiskettes, AreStandardRawImagesOfTheirFormat) {
  for (const Sample& sample : SAMPLE_DISKETTES) {
    SCOPED_TRACE(sample.name);
    const auto image = tools::read_file(image_path(sample));
    ASSERT_TRUE(image);
    const fat12::Geometry* geometry = fat12::geometry_for_size(sample.size_kb);
    ASSERT_TRUE(geometry);
    // A raw image is exactly the diskette's size with no header, for example 160 × 1024 = 163840
    // bytes.
    ASSERT_EQ(image->size(), size_t(sample.size_kb) * 1024);
    EXPECT_EQ(uint8_t((*image)[510]), 0x55);
    EXPECT_EQ(uint8_t((*image)[511]), 0xAA);
    EXPECT_EQ(uint8_t((*image)[21]), sample.media);  // in the BPB
    // The first FAT starts after the single reserved boot sector at byte 512; for 180K,
    // fat_sectors 2 gives 1024 bytes.
    const size_t fat_bytes = size_t(geometry->fat_sectors) * 512;
    const std::string first_fat = image->substr(512, fat_bytes);
    // Twelve-bit entries 0 (0xF00 | media) and 1 (0xFFF) pack into the bytes media, FF, FF.
    EXPECT_EQ(first_fat.substr(0, 3), std::string({char(sample.media), '\xFF', '\xFF'}));
    // The second FAT copy follows the first directly and must be byte for byte equal to it.
    EXPECT_EQ(image->substr(512 + fat_bytes, fat_bytes), first_fat);
  }
}

TEST(SampleDiskettes, PassFsckAndListTheirFilesInDirectoryOrder) {
  ASSERT_TRUE(installed({"fsck.fat", "mdir"}));
  for (const Sample& sample : SAMPLE_DISKETTES) {
    SCOPED_TRACE(sample.name);
    // Runs fsck.fat without repairs; its output is printed only when the status is not zero.
    const ToolRun fsck = run_tool("fsck.fat -n -V " + image_path(sample));
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    const ToolRun tree = run_tool("mdir -/ -b -i " + image_path(sample) + " ::");
    EXPECT_EQ(tree.status, 0);
    EXPECT_EQ(tree.output, sample.tree);
  }
}

TEST(SampleDiskettes, The360KRootHoldsAHiddenFileAndTheLabel) {
  ASSERT_TRUE(installed({"mdir", "mtype"}));
  const std::string image = image_path(SAMPLE_DISKETTES[3]);
  // -a adds hidden entries, so HIDDEN.DAT shows up in its on-disk place, while the volume label
  // entry stays unlisted.
  EXPECT_EQ(run_tool("mdir -a -b -i " + image + " ::").output,
            "::/REPORT.TXT\n::/HIDDEN.DAT\n::/SUBDIR/\n::/DATA.OLD/\n::/README\n");
  EXPECT_NE(run_tool("mdir -i " + image + " ::").output.find("Volume in drive : is SAMPLE 360K"),
            std::string::npos);
  // value_or("missing") makes an absent source file fail the comparison instead of throwing.
  EXPECT_EQ(run_tool("mtype -i " + image + " ::SUBDIR/LETTER.TXT").output,
            tools::read_file(SOURCES + "files/letter.txt").value_or("missing"));
  EXPECT_EQ(run_tool("mtype -i " + image + " ::REPORT.TXT").output,
            tools::read_file(SOURCES + "files/report.txt").value_or("missing"));
}

TEST(SampleDiskMaker, RefusesWhatDoesNotFitOrIsNoDosName) {
  // 170 KiB is more than the whole 160K diskette, so only build() can refuse it, when clusters run
  // out.
  const std::string big(170 * 1024, 'x');
  const struct {
    const char* manifest;
    const char* message;
  } cases[] = {
      {"format 1200K\n", "m.disk:1: format 160K, 180K, 320K or 360K"},
      {"label X\n", "m.disk:1: the first line must give the format"},
      {"format 160K\ndir report.txt\n",
       "m.disk:2: \"report.txt\" is not a DOS 8.3 name in capitals"},
      {"format 160K\ndir TOOLONGNAME\n", "m.disk:2: \"TOOLONGNAME\" is not a DOS 8.3 name"},
      {"format 160K\ndir A\ndir A\n", "m.disk:3: the directory already holds A"},
      {"format 160K\ndir NOPE/INSIDE\n", "m.disk:2: no directory NOPE to hold it"},
      {"format 160K\ndir A hidden noisy\n", "m.disk:2: unknown attribute \"noisy\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    std::vector<std::string> errors;
    EXPECT_FALSE(fat12::build_sample_image("m.disk", c.manifest, errors));
    // Each manifest must trip exactly one rule.
    ASSERT_EQ(errors.size(), 1u);
    // rfind at position 0 tests for a prefix, so text after the expected message is allowed.
    EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
  }

  fat12::ImageBuilder full(*fat12::geometry_for_size(160));
  EXPECT_EQ(full.add_file("BIG.DAT", big, 0), "");
  std::string error;
  EXPECT_FALSE(full.build(error));
  EXPECT_EQ(error, "the contents do not fit on the diskette");

  fat12::ImageBuilder crowded(*fat12::geometry_for_size(180));
  // The 180K root holds 64 entries, so D0 to D63 fill it and the 65th is refused.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(crowded.add_directory("D" + std::to_string(i), 0), "");
  EXPECT_EQ(crowded.add_directory("ONEMORE", 0), "the root directory is full");
}

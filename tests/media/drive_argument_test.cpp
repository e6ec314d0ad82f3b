/*
 * Tests parse_drive_argument, which tells a plain image path from a numbered pattern and turns a
 * trailing ":ro" into read_only. In a pattern, "%%" is a literal percent and one integer
 * conversion makes it numbered, with(n) giving the name for n. Refused: empty text, ":ro" alone, a
 * non-integer conversion, a lone "%", two conversions, and ":ro" on a pattern.
 */
#include "media/drive_argument.h"

#include <gtest/gtest.h>

#include <string>

TEST(DriveArgument, NamesPatternsAndReadOnlyAreToldApart) {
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
    media::DriveArgument spec;
    std::string error;
    ASSERT_TRUE(media::parse_drive_argument(c.text, spec, error)) << error;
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
    media::DriveArgument spec;
    std::string error;
    EXPECT_FALSE(media::parse_drive_argument(bad, spec, error));
    EXPECT_FALSE(error.empty());
  }
}

#include "media/geometry.h"

namespace media {

namespace {

struct SizedGeometry {
  DiskGeometry geometry;
  const char* name;
};
// The larger formats exist so that the program can read their FAT and
// refuse them, as it refuses such diskettes.
constexpr SizedGeometry IMAGE_FORMATS[] = {{GEOMETRY_160K, "160K"}, {GEOMETRY_180K, "180K"},
                                           {GEOMETRY_320K, "320K"}, {GEOMETRY_360K, "360K"},
                                           {{80, 2, 9}, "720K"},    {{80, 2, 15}, "1.2M"},
                                           {{80, 2, 18}, "1.44M"}};

// Every media byte the program accepts as a 5¼-inch diskette, and the
// format it reads such a diskette in. FBh and FAh are the eight-sector
// bytes' nine-sector companions that DOS never wrote but the program
// reads as 360K and 180K.
constexpr struct {
  uint8_t media;
  DiskGeometry geometry;
} MEDIA_FORMATS[] = {{0xFF, GEOMETRY_320K}, {0xFE, GEOMETRY_160K}, {0xFD, GEOMETRY_360K},
                     {0xFC, GEOMETRY_180K}, {0xFB, GEOMETRY_360K}, {0xFA, GEOMETRY_180K}};

}  // namespace

std::string raw_sizes_known() {
  std::string names;
  for (size_t i = 0; i < std::size(IMAGE_FORMATS); ++i) {
    if (i > 0) names += i + 1 == std::size(IMAGE_FORMATS) ? " or " : ", ";
    names += IMAGE_FORMATS[i].name;
  }
  return names;
}

std::optional<DiskGeometry> geometry_of_size(uintmax_t bytes) {
  for (const SizedGeometry& f : IMAGE_FORMATS)
    if (f.geometry.bytes() == bytes) return f.geometry;
  return std::nullopt;
}

std::optional<DiskGeometry> geometry_of_media_byte(uint8_t media) {
  for (const auto& f : MEDIA_FORMATS)
    if (f.media == media) return f.geometry;
  return std::nullopt;
}

}  // namespace media

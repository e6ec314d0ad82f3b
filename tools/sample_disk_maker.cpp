// sample_disk_maker MANIFEST IMAGE
//
// Makes the raw FAT12 diskette image that MANIFEST describes. Refusals are
// reported as "file:line: reason"; the image is then not written and the
// exit status is 1, so the build fails.
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"
#include "sample_manifest.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sample_disk_maker MANIFEST IMAGE\n");
    return 2;
  }
  std::vector<std::string> errors;
  std::optional<std::string> image;
  if (const std::optional<std::string> manifest = tools::read_file(argv[1]))
    image = fat12::build_sample_image(argv[1], *manifest, errors);
  else
    errors.push_back(std::string(argv[1]) + ": cannot be read");
  if (!image || !tools::write_file(argv[2], *image)) {
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    tools::remove_file(argv[2]);
    return 1;
  }
  return 0;
}

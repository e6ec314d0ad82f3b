// The manifest of a sample diskette: what goes on it, in directory order.
//
//   # a comment
//   format 360K                      first: 160K, 180K, 320K or 360K
//   label  SAMPLE 360                the volume label (blanks allowed)
//   file   REPORT.TXT files/report.txt [hidden] [system] [readonly]
//   dir    SUBDIR [hidden] [system]
//   file   SUBDIR/LETTER.TXT files/letter.txt
//
// Sources are read relative to the manifest's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fat12 {

// The raw image the manifest describes; none when it refuses, with
// "manifest:line: reason" added to `errors`.
std::optional<std::string> build_sample_image(const std::string& manifest_path,
                                              std::string_view manifest,
                                              std::vector<std::string>& errors);

}  // namespace fat12

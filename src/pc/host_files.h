// Host files as the DOS file functions open them: only regular files are
// read, and a file written is replaced whole or not at all, through the
// user's own links but never through someone else's.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace pc {

// Opens `path` for reading with fopen's `mode` ("r…") when it is a regular
// file. A folder, FIFO or device reads as missing (nullptr), and opening
// one never waits (a FIFO without a writer would block an open).
std::FILE* open_regular_file(const std::filesystem::path& path, const char* mode);

// A stream that writes a new file to take the place of `path`. The bytes go
// to a temporary file created beside it; fclose puts them on the disk and
// renames the temporary over `path`. fclose fails (EOF) when any write, the
// sync or the rename failed, and `path` is then exactly as it was and the
// temporary is gone; a crash at any moment leaves either the old file or
// the whole new one under `path`. A `path` that exists and is not a regular
// file (a symbolic link, a folder, a device) is never replaced: nullptr.
// The new file keeps the permissions of the old one. Other names of the old
// file (hard links) go on naming the old file.
std::FILE* open_replacement(const std::filesystem::path& path);

// The file that writing to `path` replaces: `path` itself, or, when `path`
// is a symbolic link that belongs to the user running the program, the
// file it leads to (through further links of the user's), so that the link
// stays a link. A link that belongs to someone else is not followed:
// nothing, and the reason in `refusal`, a line for the screen.
std::optional<std::filesystem::path> write_target(const std::filesystem::path& path,
                                                  std::string& refusal);

}  // namespace pc

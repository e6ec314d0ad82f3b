// What the program asks its libdsk worker, and what each answer holds.
// Every answer begins with a status byte (int 13h's, from libdsk's error)
// and a text (libdsk's words for the error, empty on success).
//
//   Types                                 → count, that many type names
//   Open        create, type              → driver name
//               (an empty type: the one libdsk finds in the file)
//   ReadTrack   cylinder, head            → count, that many sectors:
//                                            cylinder, head, sector, bytes
//                                            (32 bits each, as libdsk
//                                            reports them), then the data
//   ReadSectors geometry, cylinder, head, first, count
//                                         → length, the sectors read
//   WriteSectors geometry, cylinder, head, first, count, the sectors
//   Format      geometry, cylinder, head, count, that many address fields
//   BuildArchive type, geometry, the raw image
//                                     → length, the archive: built in the
//                                       worker's own file, every track
//                                       formatted the standard way and
//                                       written, and read back whole
//   Close
//
// A geometry is three bytes: cylinders, heads, sectors of 512 bytes from 1.
#pragma once

#include <cstdint>

namespace media {

enum class WorkerRequest : uint8_t {
  Types = 1,
  Open,
  ReadTrack,
  ReadSectors,
  WriteSectors,
  Format,
  BuildArchive,
  Close,
};

}  // namespace media

// damaged_archives [--cylinders N] OUTPUT-FOLDER: writes archive images of a 360K diskette
// in the formats libdsk reads (ImageDisk, TeleDisk, CopyQM, CPCEMU DSK and
// extended DSK, YAZE YDSK), each spoilt in one way that libdsk's parsers
// are known to stumble over: cut short, tracks of no sectors, a geometry of
// zeros, more sectors than the track can hold, sector sizes no controller
// knows, runs that overflow their sector. The tests load every one of them
// and expect a refusal or a read error, never a program that dies; the
// fuzz target over archives takes them, of a few cylinders only, as seeds.
// Beside them, "good-*" images of the same diskette unspoilt, which load.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int HEADS = 2, SECTORS = 9, SECTOR_BYTES = 512;
int cylinders = 40;  // of every archive; fewer make smaller seeds

void put16(Bytes& out, unsigned value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void put_text(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// What sector s of cylinder c, head h of the diskette holds: a boot sector
// and a FAT naming a 360K diskette, a pattern elsewhere.
Bytes sector_data(int c, int h, int s) {
  Bytes data(SECTOR_BYTES, uint8_t(c * 7 + h * 3 + s));
  if (c == 0 && h == 0 && s == 1) {  // a DOS boot sector of a 360K diskette
    std::fill(data.begin(), data.end(), 0);
    const auto at16 = [&data](size_t offset, unsigned value) {
      data[offset] = uint8_t(value), data[offset + 1] = uint8_t(value >> 8);
    };
    data[0] = 0xEB, data[1] = 0x3C, data[2] = 0x90;
    at16(0x0B, SECTOR_BYTES);
    data[0x0D] = 2;
    at16(0x0E, 1);
    data[0x10] = 2;
    at16(0x11, 0x70);
    at16(0x13, 720);
    data[0x15] = 0xFD;
    at16(0x16, 2);
    at16(0x18, SECTORS);
    at16(0x1A, HEADS);
    at16(0x1FE, 0xAA55);
  }
  if (c == 0 && h == 0 && s == 2) data[0] = 0xFD, data[1] = data[2] = 0xFF;
  return data;
}

// ImageDisk: a text header ended by 1Ah, then a record per track.
Bytes imd(const std::function<int(int c, int h)>& sectors_of, uint8_t size_code = 2) {
  Bytes out;
  put_text(out, "IMD 1.18: 13/12/2026 00:00:00\r\ndamaged\x1A");
  for (int c = 0; c < cylinders; ++c)
    for (int h = 0; h < HEADS; ++h) {
      const int n = sectors_of(c, h);
      out.insert(out.end(), {5, uint8_t(c), uint8_t(h), uint8_t(n), size_code});
      for (int s = 1; s <= n; ++s) out.push_back(uint8_t(s));
      for (int s = 1; s <= n; ++s) {
        const Bytes data = sector_data(c, h, s);
        out.push_back(1);
        out.insert(out.end(), data.begin(), data.end());
      }
    }
  return out;
}

// TeleDisk's CRC: polynomial A097h, most significant bit first.
uint16_t teledisk_crc(const uint8_t* bytes, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= uint16_t(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0xA097 : crc << 1);
  }
  return crc;
}

Bytes teledisk_header() {
  Bytes out = {'T', 'D', 0, 0, 0x15, 0, 1, 0, 0, HEADS};
  put16(out, teledisk_crc(out.data(), out.size()));
  return out;
}

void teledisk_track(Bytes& out, int c, int h, int sectors) {
  const Bytes header = {uint8_t(sectors), uint8_t(c), uint8_t(h)};
  out.insert(out.end(), header.begin(), header.end());
  out.push_back(uint8_t(teledisk_crc(header.data(), header.size())));
}

// A sector of TeleDisk: its header, then its data block of `method`
// (0 as it is, 2 runs) holding `payload`.
void teledisk_sector(Bytes& out, int c, int h, int s, uint8_t method, const Bytes& payload,
                     uint8_t size_code = 2) {
  out.insert(out.end(), {uint8_t(c), uint8_t(h), uint8_t(s), size_code, 0, 0});
  put16(out, unsigned(payload.size() + 1));
  out.push_back(method);
  out.insert(out.end(), payload.begin(), payload.end());
}

// A TeleDisk image whose cylinder 0, head 0 sector 1 has `payload` as its
// data, after `method`; every other track as it should be.
Bytes teledisk(uint8_t method, const Bytes& payload) {
  Bytes out = teledisk_header();
  for (int c = 0; c < cylinders; ++c)
    for (int h = 0; h < HEADS; ++h) {
      teledisk_track(out, c, h, SECTORS);
      for (int s = 1; s <= SECTORS; ++s) {
        if (c == 0 && h == 0 && s == 1)
          teledisk_sector(out, c, h, s, method, payload);
        else
          teledisk_sector(out, c, h, s, 0, sector_data(c, h, s));
      }
    }
  out.push_back(0xFF);  // the end
  return out;
}

// CopyQM: a 133-byte header whose bytes sum to zero, then runs: a positive
// count of bytes as they are, a negative one of one byte repeated.
Bytes copyqm() {
  Bytes out(133, 0);
  out[0] = 'C', out[1] = 'Q', out[2] = 0x14;
  const auto at16 = [&out](size_t offset, unsigned value) {
    out[offset] = uint8_t(value), out[offset + 1] = uint8_t(value >> 8);
  };
  at16(0x03, SECTOR_BYTES);
  out[0x05] = 2;
  at16(0x06, 1);
  out[0x08] = 2;
  at16(0x09, 0x70);
  at16(0x0B, unsigned(cylinders * HEADS * SECTORS));
  out[0x0D] = 0xFD;
  at16(0x0E, 2);
  at16(0x10, SECTORS);
  at16(0x12, HEADS);
  out[0x5A] = out[0x5B] = uint8_t(cylinders);
  uint8_t sum = 0;
  for (size_t i = 0; i < 0x84; ++i) sum = uint8_t(sum + out[i]);
  out[0x84] = uint8_t(-sum);
  for (int c = 0; c < cylinders; ++c)
    for (int h = 0; h < HEADS; ++h)
      for (int s = 1; s <= SECTORS; ++s) {
        const Bytes data = sector_data(c, h, s);
        put16(out, SECTOR_BYTES);
        out.insert(out.end(), data.begin(), data.end());
      }
  return out;
}

// CPCEMU DSK, or its extended form: a disk header, then per track a track
// header listing `sectors` sectors of size code `code` (`length` bytes in
// an extended image) and their data.
Bytes cpcemu(bool extended, int sectors, uint8_t code, unsigned length) {
  Bytes out(256, 0);
  const std::string magic = extended ? "EXTENDED CPC DSK File\r\nDisk-Info\r\n"
                                     : "MV - CPCEMU Disk-File\r\nDisk-Info\r\n";
  std::copy(magic.begin(), magic.end(), out.begin());
  out[0x30] = uint8_t(cylinders);
  out[0x31] = HEADS;
  const unsigned track_bytes = 256 + SECTORS * SECTOR_BYTES;
  out[0x32] = uint8_t(track_bytes), out[0x33] = uint8_t(track_bytes >> 8);
  if (extended)
    for (int t = 0; t < cylinders * HEADS; ++t) out[size_t(0x34 + t)] = uint8_t(track_bytes >> 8);
  for (int c = 0; c < cylinders; ++c)
    for (int h = 0; h < HEADS; ++h) {
      Bytes track(256, 0);
      const std::string info = "Track-Info\r\n";
      std::copy(info.begin(), info.end(), track.begin());
      track[0x10] = uint8_t(c), track[0x11] = uint8_t(h), track[0x14] = code;
      track[0x15] = uint8_t(sectors), track[0x16] = 0x52, track[0x17] = 0xE5;
      for (int s = 0; s < sectors && 0x18 + 8 * s + 8 <= 256; ++s) {
        uint8_t* id = &track[size_t(0x18 + 8 * s)];
        id[0] = uint8_t(c), id[1] = uint8_t(h), id[2] = uint8_t(s + 1), id[3] = code;
        id[6] = uint8_t(length), id[7] = uint8_t(length >> 8);
      }
      out.insert(out.end(), track.begin(), track.end());
      for (int s = 1; s <= SECTORS; ++s) {
        const Bytes data = sector_data(c, h, s);
        out.insert(out.end(), data.begin(), data.end());
      }
    }
  return out;
}

// YAZE's YDSK: a 128-byte header giving the CP/M geometry, here all zeros.
Bytes ydsk_without_geometry() {
  Bytes out(128, 0);
  const std::string magic = "<CPM_Disk>";
  std::copy(magic.begin(), magic.end(), out.begin());
  for (int s = 1; s <= SECTORS; ++s) {
    const Bytes data = sector_data(0, 0, s);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

Bytes cut(Bytes bytes, size_t length) {
  bytes.resize(std::min(length, bytes.size()));
  return bytes;
}

// A run of TeleDisk's method 2: a block of `type` (0: `count` bytes as
// they are; n: a pattern of 2^n bytes, `count` times) and its bytes.
Bytes teledisk_run(uint8_t type, uint8_t count, size_t bytes) {
  Bytes run = {type, count};
  for (size_t i = 0; i < bytes; ++i) run.push_back(uint8_t(0x41 + i % 26));
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--cylinders") {
    cylinders = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 2 || argv[1][0] == '-' || cylinders < 1 || cylinders > 40) {
    std::fprintf(stderr, "usage: damaged_archives [--cylinders 1-40] OUTPUT-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const auto all = [](int, int) { return SECTORS; };
  const Bytes whole_imd = imd(all);
  Bytes overflowing;  // runs of 255 bytes, twice the sector
  for (int i = 0; i < 3; ++i) {
    const Bytes run = teledisk_run(0, 255, 255);
    overflowing.insert(overflowing.end(), run.begin(), run.end());
  }
  const Bytes whole_copyqm = copyqm();
  const struct {
    const char* name;
    Bytes bytes;
  } archives[] = {
      {"good-imd.imd", whole_imd},
      {"good-td0.td0", teledisk(0, sector_data(0, 0, 1))},
      {"good-cqm.cqm", whole_copyqm},
      {"good-dsk.dsk", cpcemu(false, SECTORS, 2, 0)},
      {"good-edsk.dsk", cpcemu(true, SECTORS, 2, SECTOR_BYTES)},
      {"imd-cut-short.imd", cut(whole_imd, whole_imd.size() / 2 + 100)},
      {"imd-first-track-empty.imd",
       imd([](int c, int h) { return c == 0 && h == 0 ? 0 : SECTORS; })},
      {"imd-every-track-empty.imd", imd([](int, int) { return 0; })},
      {"imd-size-code-6.imd", imd(all, 6)},
      {"imd-size-code-255.imd", imd(all, 0xFF)},
      {"imd-255-sectors.imd", cut(imd([](int, int) { return 255; }), 4000)},
      {"td0-header-only.td0", teledisk_header()},
      {"td0-pattern-type-9.td0", teledisk(2, teledisk_run(9, 1, 600))},
      {"td0-pattern-type-15.td0", teledisk(2, teledisk_run(15, 2, 2000))},
      {"td0-runs-overflow.td0", teledisk(2, overflowing)},
      {"td0-run-overflow-short.td0", cut(teledisk(2, overflowing), 156)},
      {"td0-cut-short.td0", cut(teledisk(0, sector_data(0, 0, 1)), 5000)},
      {"cqm-header-only.cqm", cut(whole_copyqm, 133)},
      {"cqm-cut-by-one.cqm", cut(whole_copyqm, whole_copyqm.size() - 1)},
      {"cqm-cut-short.cqm", cut(whole_copyqm, 133 + 700)},
      {"dsk-255-sectors.dsk", cpcemu(false, 255, 2, 0)},
      {"dsk-size-code-6.dsk", cpcemu(false, SECTORS, 6, 0)},
      {"dsk-cut-short.dsk", cut(cpcemu(false, SECTORS, 2, 0), 3000)},
      {"edsk-length-ffff.dsk", cpcemu(true, SECTORS, 2, 0xFFFF)},
      {"edsk-255-sectors.dsk", cpcemu(true, 255, 2, SECTOR_BYTES)},
      {"ydsk-zero-geometry.ydsk", ydsk_without_geometry()},
  };
  for (const auto& a : archives) {
    std::ofstream out(folder / a.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(a.bytes.data()), std::streamsize(a.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "damaged_archives: cannot write %s\n", (folder / a.name).c_str());
      return 1;
    }
  }
  return 0;
}

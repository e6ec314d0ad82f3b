/*
 * Runs libdsk for the program, one request at a time: serve_libdsk reads each framed request,
 * Server::answer picks a handler by its first byte, and every handler reads its own arguments and
 * answers with a status byte and a text, then its data. The open driver in disk_ and the geometry_
 * that open() settles are shared between requests, so read_track sees what the last open found.
 * build_archive works on WORKER_FILE_FD directly, around a create, write, close, reopen and read
 * of the same file.
 */
#include "media/libdsk_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "media/confinement.h"
#include "media/file_descriptor.h"
#include "media/file_io.h"
#include "media/geometry.h"
#include "media/libdsk_handle.h"
#include "media/libdsk_status.h"
#include "media/teledisk_check.h"
#include "media/worker_message.h"
#include "media/worker_protocol.h"

namespace media {

namespace {

// Sectors larger than a size code can name are of no diskette.
constexpr size_t LARGEST_SECTOR = sector_bytes(LARGEST_SIZE_CODE);

// Holds one libdsk driver at a time; every handler writes exactly one answer into `out`.
class Server {
 public:
  // `name_` is what libdsk opens on each open and build_archive, never the descriptor itself.
  explicit Server(std::string name) : name_(std::move(name)) {}

  // The request's first byte chooses the handler, which reads the rest of `in` itself.
  void answer(MessageReader& in, MessageWriter& out) {
    switch (WorkerRequest(in.u8())) {
      case WorkerRequest::Types: return types(out);
      case WorkerRequest::Open: return open(in, out);
      case WorkerRequest::ReadTrack: return read_track(in, out);
      case WorkerRequest::ReadSectors: return read_sectors(in, out);
      case WorkerRequest::WriteSectors: return write_sectors(in, out);
      case WorkerRequest::Format: return format(in, out);
      case WorkerRequest::BuildArchive: return build_archive(in, out);
      case WorkerRequest::Close: return status(out, disk_.close());
    }
    // A byte outside WorkerRequest ends the worker without an answer; the program then finds the
    // socket closed and takes the worker as stopped.
    std::_Exit(EXIT_FAILURE);  // the program asks nothing else
  }

 private:
  // libdsk's words for `error`. A system error that the system did not
  // report, or only as the refusal of the worker's confinement (libdsk
  // tries to open every file for writing first), is a file libdsk could
  // not read through.
  static std::string words_for(dsk_err_t error) {
    // An empty text is what the program's side takes as libdsk giving no words of its own.
    if (error == DSK_ERR_OK) return "";
    // errno is read only as open() leaves it, which clears it first, so a zero here means libdsk
    // set no system error at all.
    if (error == DSK_ERR_SYSERR && (errno == 0 || errno == EPERM))
      return "the file ends or breaks off too soon";
    return dsk_strerror(error);
  }

  static void status(MessageWriter& out, dsk_err_t error) {
    // Every answer begins with these two fields, in this order, which is what LibdskWorker::ask
    // reads before anything else.
    out.u8(bios_status_of_libdsk(error)).text(words_for(error));
  }

  // Answers with the status, a count, then each type name, as LibdskWorker::types reads them.
  static void types(MessageWriter& out) {
    std::vector<std::string> names;
    char* name = nullptr;
    // Each name libdsk gives is copied at once; the loop ends at the first index libdsk does not
    // know.
    for (int i = 0; dsk_type_enum(i, &name) == DSK_ERR_OK; ++i) names.push_back(name);
    status(out, DSK_ERR_OK);
    out.u32(uint32_t(names.size()));
    for (const std::string& n : names) out.text(n);
  }

  // A nonzero first byte creates the image; an empty type passes null, so libdsk picks the type
  // from the file.
  void open(MessageReader& in, MessageWriter& out) {
    const bool create = in.u8() != 0;
    const std::string type = in.text();
    // errno must be cleared before the call, not after, for words_for to tell libdsk's own system
    // errors from inherited ones.
    errno = 0;  // so that a system error of libdsk's own shows as one
    const dsk_err_t error = disk_.open(name_, type.empty() ? nullptr : type.c_str(), create);
    // A Teledisk image opened for reading is checked against its whole file before use; a nonempty
    // reason closes it again.
    if (error == DSK_ERR_OK && !create && std::string(dsk_drvname(disk_.get())) == "tele") {
      const std::string overrun = teledisk_overrun(whole_file());
      if (!overrun.empty()) {
        disk_.close();
        // The refusal keeps the layout of a normal answer (status, text, driver name), with an
        // empty driver name that the program takes as failure.
        out.u8(bios_status_of_libdsk(DSK_ERR_BADFMT)).text(overrun).text("");
        return;
      }
    }
    status(out, error);
    // The driver's name only when the open succeeded; otherwise an empty field still follows, so
    // the answer's layout never changes.
    out.text(error == DSK_ERR_OK ? dsk_drvname(disk_.get()) : "");
    // What libdsk makes of the boot sector gives the sectors of drivers
    // that cannot list a track's; a standard track where it makes nothing.
    geometry_ = libdsk_geometry(DRIVE_CYLINDERS, MEDIUM_HEADS, GEOMETRY_360K.sectors);
    // The reported geometry replaces the default only when every field is in range at once: 300
    // reported cylinders, for example, keep the whole default rather than only its cylinders.
    DSK_GEOMETRY reported{};
    if (error == DSK_ERR_OK && !create && dsk_getgeom(disk_.get(), &reported) == DSK_ERR_OK &&
        reported.dg_cylinders > 0 && reported.dg_cylinders <= 0xFF && reported.dg_sectors > 0 &&
        reported.dg_sectors <= 0xFF && reported.dg_heads > 0 && reported.dg_heads <= MEDIUM_HEADS &&
        reported.dg_secsize > 0 && reported.dg_secsize <= LARGEST_SECTOR)
      geometry_ = reported;
  }

  // The image's bytes; none when it cannot be read or is larger than any
  // diskette's archive.
  std::vector<uint8_t> whole_file() const {
    // The image is opened afresh by name and read from offset 0, apart from the descriptor libdsk
    // holds.
    const FileDescriptor fd(::open(name_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat about {};
    // An empty file, one fstat cannot describe or one larger than any message gives no bytes at
    // all.
    if (!fd.open() || fstat(fd.get(), &about) != 0 || about.st_size <= 0 ||
        uint64_t(about.st_size) > MAX_MESSAGE_BYTES)
      return {};
    std::vector<uint8_t> bytes(size_t(about.st_size));
    // A short read gives no bytes either, never part of the file.
    return read_all(fd.get(), bytes.data(), bytes.size(), 0) ? bytes : std::vector<uint8_t>{};
  }

  // Every sector of the track that libdsk has data for.
  void read_track(MessageReader& in, MessageWriter& out) {
    // The track is named by its physical cylinder and head; the sectors' own ids may differ.
    const uint8_t cylinder = in.u8(), head = in.u8();
    std::vector<DSK_FORMAT> fields;
    dsk_psect_t count = 0;
    DSK_FORMAT* ids = nullptr;
    // libdsk allocates `ids`; it is freed below whatever the result, and null when nothing was
    // listed.
    const dsk_err_t error = dsk_ptrackids(disk_.get(), &geometry_, cylinder, head, &count, &ids);
    // A driver that cannot list ids gets geometry_'s sectors, numbered from dg_secbase, each
    // SECTOR_BYTES long.
    if (error == DSK_ERR_NOTIMPL) {
      for (dsk_psect_t s = 0; s < geometry_.dg_sectors; ++s)
        fields.push_back({cylinder, head, geometry_.dg_secbase + s, SECTOR_BYTES});
    } else if (error == DSK_ERR_OK && ids) {
      fields.assign(ids, ids + count);
    }
    std::free(ids);
    MessageWriter sectors;
    uint32_t found = 0;
    std::vector<uint8_t> data;
    for (const DSK_FORMAT& f : fields) {
      // Sizes of zero or above any size code are skipped before any buffer is sized by them.
      if (f.fmt_secsize == 0 || f.fmt_secsize > LARGEST_SECTOR) continue;
      data.assign(f.fmt_secsize, 0);
      int deleted = 0;
      // Read by physical track and the field's own ids; a sector that fails is left out rather
      // than failing the track, and the deleted-data flag is not passed on.
      if (dsk_xread(disk_.get(), &geometry_, data.data(), cylinder, head, f.fmt_cylinder,
                    f.fmt_head, f.fmt_sector, f.fmt_secsize, &deleted) != DSK_ERR_OK)
        continue;
      // Each record is four u32 fields (cylinder, head, sector, length) and then the data, the
      // layout LibdskWorker::read_track parses.
      sectors.u32(uint32_t(f.fmt_cylinder)).u32(uint32_t(f.fmt_head)).u32(uint32_t(f.fmt_sector));
      sectors.u32(uint32_t(data.size())).bytes(data.data(), data.size());
      ++found;
    }
    // The status is always OK; an unreadable track shows as a count of zero.
    status(out, DSK_ERR_OK);
    const std::vector<uint8_t>& listed = sectors.frame();
    // The frame's first four bytes are left out, so the answer is the count followed directly by
    // the records.
    out.u32(found).bytes(listed.data() + 4, listed.size() - 4);
  }

  // Three bytes, cylinders, heads and sectors, in the order sector_request writes them.
  static DSK_GEOMETRY geometry_of(MessageReader& in) {
    const uint8_t cylinders = in.u8(), heads = in.u8(), sectors = in.u8();
    return libdsk_geometry(cylinders, heads, sectors);
  }

  // Reads sectors first to first + count - 1 in turn, stopping at the first that fails: with first
  // 1 and count 9 and sector 4 failing, 1536 bytes go back with sector 4's error.
  void read_sectors(MessageReader& in, MessageWriter& out) {
    const DSK_GEOMETRY geometry = geometry_of(in);
    const uint8_t cylinder = in.u8(), head = in.u8(), first = in.u8(), count = in.u8();
    std::vector<uint8_t> data(size_t(count) * SECTOR_BYTES);
    size_t read = 0;
    dsk_err_t error = DSK_ERR_OK;
    // unsigned arithmetic keeps first + count from wrapping: first 250, count 10 asks for sectors
    // 250 to 259.
    for (unsigned s = first; s < unsigned(first) + count && error == DSK_ERR_OK; ++s) {
      error = dsk_pread(disk_.get(), &geometry, data.data() + read, cylinder, head, s);
      if (error == DSK_ERR_OK) read += SECTOR_BYTES;
    }
    status(out, error);
    out.u32(uint32_t(read)).bytes(data.data(), read);
  }

  // The data must hold count times SECTOR_BYTES bytes; a short request is BADPARM and nothing is
  // written.
  void write_sectors(MessageReader& in, MessageWriter& out) {
    const DSK_GEOMETRY geometry = geometry_of(in);
    const uint8_t cylinder = in.u8(), head = in.u8(), first = in.u8(), count = in.u8();
    const std::vector<uint8_t> data = in.block(size_t(count) * SECTOR_BYTES);
    dsk_err_t error = in.good() ? DSK_ERR_OK : DSK_ERR_BADPARM;
    // Sectors are written in order and writing stops at the first error, so earlier sectors stay
    // written.
    for (unsigned i = 0; i < count && error == DSK_ERR_OK; ++i)
      error = dsk_pwrite(disk_.get(), &geometry, data.data() + size_t(i) * SECTOR_BYTES, cylinder,
                         head, first + i);
    status(out, error);
  }

  // Each of `count` address fields is four bytes: cylinder, head, sector and size code.
  void format(MessageReader& in, MessageWriter& out) {
    DSK_GEOMETRY geometry = geometry_of(in);
    const uint8_t cylinder = in.u8(), head = in.u8(), count = in.u8();
    std::vector<DSK_FORMAT> fields;
    for (unsigned i = 0; i < count; ++i) {
      const uint8_t c = in.u8(), h = in.u8(), s = in.u8(), code = in.u8();
      // The AND keeps the size code at or below LARGEST_SIZE_CODE whatever byte was sent.
      fields.push_back({c, h, s, sector_bytes(code & LARGEST_SIZE_CODE)});
    }
    // dg_sectors is set to the number of fields, so libdsk lays out exactly those sectors.
    geometry.dg_sectors = count;
    status(out, dsk_pformat(disk_.get(), &geometry, cylinder, head, fields.data(), FORMAT_FILL));
  }

  // An archive of `type` built in the worker's own file from the raw image
  // that comes with the request, closed, read back afresh and compared:
  // its bytes, when the image reads back whole.
  void build_archive(MessageReader& in, MessageWriter& out) {
    // The order matters: truncate, create, write, close so libdsk writes out what it holds,
    // reopen, read back, close, compare, then read the file.
    const std::string type = in.text();
    DSK_GEOMETRY geometry = geometry_of(in);
    const std::vector<uint8_t> image = in.block(image_bytes(geometry));
    // A short request or a failed truncate answers only with status and text, with no archive
    // length following.
    if (!in.good() || ftruncate(WORKER_FILE_FD, 0) != 0) return status(out, DSK_ERR_BADPARM);
    dsk_err_t error = disk_.open(name_, type.c_str(), true);
    if (error == DSK_ERR_OK) error = write_image(geometry, image);
    // The close always happens; its error counts only when nothing failed before it.
    if (const dsk_err_t closed = disk_.close(); error == DSK_ERR_OK) error = closed;
    if (error == DSK_ERR_OK) error = disk_.open(name_, type.c_str(), false);
    std::vector<uint8_t> read_back;
    if (error == DSK_ERR_OK) error = read_image(geometry, read_back);
    disk_.close();
    // A read-back differing from the image gives DSK_ERR_MISMATCH, which the status table gives as
    // a CRC error.
    if (error == DSK_ERR_OK && read_back != image) error = DSK_ERR_MISMATCH;
    const off_t length = lseek(WORKER_FILE_FD, 0, SEEK_END);
    std::vector<uint8_t> archive(length > 0 ? size_t(length) : 0);
    if (error == DSK_ERR_OK &&
        pread(WORKER_FILE_FD, archive.data(), archive.size(), 0) != ssize_t(archive.size()))
      error = DSK_ERR_SYSERR;
    status(out, error);
    // On any error the archive is emptied, so the answer carries a length of zero.
    if (error != DSK_ERR_OK) archive.clear();
    out.u32(uint32_t(archive.size())).bytes(archive.data(), archive.size());
  }

  // For 40 cylinders, 2 heads and 9 sectors: 40 × 2 × 9 × 512 = 368,640 bytes.
  static size_t image_bytes(const DSK_GEOMETRY& geometry) {
    return size_t(geometry.dg_cylinders) * geometry.dg_heads * geometry.dg_sectors * SECTOR_BYTES;
  }

  // Every track formatted the standard way, then written.
  dsk_err_t write_image(DSK_GEOMETRY& geometry, const std::vector<uint8_t>& image) {
    dsk_err_t error = DSK_ERR_OK;
    const uint8_t* sector = image.data();
    for (dsk_pcyl_t c = 0; c < geometry.dg_cylinders && error == DSK_ERR_OK; ++c)
      for (dsk_phead_t h = 0; h < geometry.dg_heads && error == DSK_ERR_OK; ++h) {
        std::vector<DSK_FORMAT> fields;
        for (dsk_psect_t s = 1; s <= geometry.dg_sectors; ++s)
          fields.push_back({c, h, s, SECTOR_BYTES});
        error = dsk_pformat(disk_.get(), &geometry, c, h, fields.data(), FORMAT_FILL);
        for (dsk_psect_t s = 1; s <= geometry.dg_sectors && error == DSK_ERR_OK;
             ++s, sector += SECTOR_BYTES)
          error = dsk_pwrite(disk_.get(), &geometry, sector, c, h, s);
      }
    return error;
  }

  // The whole image as it reads, up to the first sector that does not.
  dsk_err_t read_image(const DSK_GEOMETRY& geometry, std::vector<uint8_t>& image) {
    // Zero-filled to full size first, so sectors past a failing one read back as zeros.
    image.assign(image_bytes(geometry), 0);
    dsk_err_t error = DSK_ERR_OK;
    uint8_t* sector = image.data();
    for (dsk_pcyl_t c = 0; c < geometry.dg_cylinders && error == DSK_ERR_OK; ++c)
      for (dsk_phead_t h = 0; h < geometry.dg_heads && error == DSK_ERR_OK; ++h)
        for (dsk_psect_t s = 1; s <= geometry.dg_sectors && error == DSK_ERR_OK;
             ++s, sector += SECTOR_BYTES)
          error = dsk_pread(disk_.get(), &geometry, sector, c, h, s);
    return error;
  }

  std::string name_;
  LibdskHandle disk_;
  // The standard track until open() has judged what libdsk reports.
  DSK_GEOMETRY geometry_ = libdsk_geometry(DRIVE_CYLINDERS, MEDIUM_HEADS, GEOMETRY_360K.sectors);
};

}  // namespace

// Serves until a request cannot be received or an answer cannot be sent, then returns.
void serve_libdsk(int socket, const std::string& name) {
  Server server(name);
  for (;;) {
    std::vector<uint8_t> request;
    if (receive_frame(socket, request, -1) != FrameResult::Received) return;
    MessageReader in(std::move(request));
    MessageWriter out;
    // answer() may end the process itself on a request it does not know.
    server.answer(in, out);
    if (!send_frame(socket, out.frame())) return;
  }
}

}  // namespace media

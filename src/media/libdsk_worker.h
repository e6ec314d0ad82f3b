// libdsk, as the program uses it: in a worker process of its own, shut in
// as media/confinement.h says, spoken to through a socket pair in the
// messages of media/worker_protocol.h. Nothing libdsk does can end the
// program: a worker that crashes, is killed or does not answer within its
// time is a failure of the one request, and of every later one, with the
// reason in failure(); the program goes on.
//
// Every answer is checked before it is used: a track's sectors must have
// 8-bit ids, a size a size code names and as many bytes of data as that
// size; what does not fit is left out, as a sector a drive cannot find.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/confinement.h"
#include "media/file_descriptor.h"
#include "media/geometry.h"
#include "media/libdsk_server.h"
#include "media/worker_message.h"

namespace media {

// A sector an image holds, as checked.
struct ImageSector {
  AddressField field;
  std::vector<uint8_t> data;
};

class LibdskWorker {
 public:
  // What the worker runs once it is shut in: libdsk's side of the
  // conversation (or, in tests, a stand-in for it).
  using Server = void (*)(int socket, const std::string& name);

  // A worker for `task` on the file or device open as `fd`, which libdsk
  // opens by the name `device` when one is given (a drive), else through
  // /proc. Null and the reason when no process could be started.
  static std::unique_ptr<LibdskWorker> start(WorkerTask task, int fd, const std::string& device,
                                             std::string& error, Server serve = serve_libdsk);
  ~LibdskWorker();
  LibdskWorker(const LibdskWorker&) = delete;
  LibdskWorker& operator=(const LibdskWorker&) = delete;

  // Opens the image (creates it, when `create`) as libdsk's `type`, or as
  // the type libdsk finds in it when `type` is empty: libdsk's name for
  // the driver, or nothing and the reason.
  std::optional<std::string> open(const std::string& type, bool create, std::string& error);
  // The sectors of physical track (cylinder, head) the image has data
  // for; nothing when the worker failed.
  std::optional<std::vector<ImageSector>> read_track(uint8_t cylinder, uint8_t head);
  // Sectors `first` on of a track of `geometry`, 512 bytes each, into
  // `buffer`, as a drive reads them; int 13h status bytes (80h, not ready,
  // when the worker failed).
  uint8_t read(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head, uint8_t first,
               uint8_t count, uint8_t* buffer);
  uint8_t write(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head, uint8_t first,
                uint8_t count, const uint8_t* buffer);
  uint8_t format(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                 const std::vector<AddressField>& fields);
  // Formats every track of `geometry` the standard way and writes the raw
  // image `bytes` (geometry.bytes() of them) to it.
  uint8_t write_image(const DiskGeometry& geometry, const std::vector<uint8_t>& bytes);
  // The raw image of `geometry` as it reads: every sector, or the status of
  // the first that does not read.
  uint8_t read_image(const DiskGeometry& geometry, std::vector<uint8_t>& bytes);
  // Closes the image, writing what libdsk keeps back.
  uint8_t close();
  // libdsk's image types; nothing when the worker failed.
  std::optional<std::vector<std::string>> types();

  // How long an answer may take, in milliseconds (10 s for a file, 30 s
  // for a drive); a worker slower than that is stopped.
  void set_answer_time(int milliseconds) { answer_ms_ = milliseconds; }

  // Why the worker is gone, once it is: "the archive reader stopped
  // (Segmentation fault)"; empty while it works.
  const std::string& failure() const { return failure_; }
  // What libdsk has printed since it was last asked, on one line.
  std::string messages();

 private:
  LibdskWorker(WorkerTask task, pid_t pid, FileDescriptor socket, FileDescriptor messages);
  // Sends `request` and takes the answer's status and text; false when
  // the worker failed.
  bool ask(MessageWriter& request, MessageReader& answer, uint8_t& status, std::string& text);
  uint8_t status_of(MessageWriter& request);
  // The sectors an answer to `request` brings, `asked` bytes of them at
  // most, into `buffer`; the answer's status.
  uint8_t read_answer(MessageWriter& request, size_t asked, uint8_t* buffer);
  // Stops the worker for good and says why.
  void stop(const std::string& why);
  // Stops a worker whose answer does not hold what it must.
  void reject_answer();

  WorkerTask task_;
  int answer_ms_;
  pid_t pid_;
  FileDescriptor socket_;
  FileDescriptor messages_;  // what the worker prints, read end
  std::string printed_;      // read from it and not yet asked for
  std::string failure_;
};

// libdsk's image types ("imd", "tele", "dsk", ...), asked of a worker once.
const std::vector<std::string>& libdsk_types();

}  // namespace media

/*
 * Runs libdsk in a child process and speaks to it: start() makes a socket pair and a pipe, forks,
 * and the child moves its descriptors to fixed numbers, confines itself and runs the Server
 * function. Each request method builds a message, ask() sends it and waits up to answer_ms_ for
 * the status and text, and the method checks the rest of the answer before using it. Any failure
 * to answer well goes through stop(), which kills and reaps the child and records why; pid_ of -1
 * then makes every later request fail at once. The pipe carries what the child prints, gathered by
 * messages().
 */
#include "media/libdsk_worker.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "media/disk_status.h"
#include "media/libdsk_server.h"
#include "media/worker_protocol.h"

namespace media {

namespace {

// Per-request answer times for a file worker and a drive worker; set_answer_time can replace them.
constexpr int FILE_ANSWER_MS = 10'000;
constexpr int DRIVE_ANSWER_MS = 30'000;   // a drive may retry, recalibrate, wait for the motor
constexpr size_t MAX_TRACK_SECTORS = 64;  // more than any diskette track holds
constexpr size_t MAX_PRINTED = 4096;      // what is kept of what the worker prints
constexpr size_t MAX_LINE = 160;          // ... and shown of it

// The name the failure texts begin with; values outside WorkerTask fall to the last return.
const char* worker_name(WorkerTask task) {
  switch (task) {
    case WorkerTask::ReadFile: return "the archive reader";
    case WorkerTask::WriteFile: return "the archive writer";
    case WorkerTask::Drive: return "the drive's libdsk worker";
  }
  return "the libdsk worker";
}

// The size code whose sector_bytes equals `bytes`, searched from 0 up to LARGEST_SIZE_CODE; none
// when no code gives that size.
std::optional<uint8_t> size_code_of(uint32_t bytes) {
  for (uint8_t code = 0; code <= LARGEST_SIZE_CODE; ++code)
    if (sector_bytes(code) == bytes) return code;
  return std::nullopt;
}

// The child's side of start(): shuts itself in and serves. Only
// async-signal-safe calls until confined, as after any fork.
[[noreturn]] void become_worker(WorkerTask task, int socket, int messages, int file,
                                const std::string& device, LibdskWorker::Server serve) {
  // The child is killed when the program dies, so no worker outlives it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  setsid();  // no controlling terminal: nothing can reach the user's
  // Handlers and the blocked mask are inherited across fork; reset, a crash kills the worker with
  // its own signal, which stop() then reports.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Each target descriptor gets a copy made above the ones in use, so
  // that no dup2 overwrites a descriptor still to be moved.
  const int moved_socket = fcntl(socket, F_DUPFD, 10);
  // Copies land at 10 or above, under the existing comment's reasoning for each moved descriptor.
  const int moved_messages = fcntl(messages, F_DUPFD, 10);
  const int moved_file = fcntl(file, F_DUPFD, 10);
  if (null < 0 || moved_socket < 0 || moved_messages < 0 || moved_file < 0 ||
      dup2(null, STDIN_FILENO) < 0 || dup2(moved_messages, STDOUT_FILENO) < 0 ||
      dup2(moved_messages, STDERR_FILENO) < 0 || dup2(moved_socket, WORKER_SOCKET_FD) < 0 ||
      dup2(moved_file, WORKER_FILE_FD) < 0)
    _exit(EXIT_FAILURE);
  // Closes every descriptor numbered above WORKER_FILE_FD, among them any of the program's the
  // child inherited, so the descriptors kept must lie at or below it.
  close_range(WORKER_FILE_FD + 1, ~0u, 0);
  // stdout and stderr are duplicates of the same pipe end, so this flag holds for both.
  fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);  // a full pipe loses words, never blocks
  std::string error;
  if (!confine_worker(task, error)) _exit(EXIT_FAILURE);
  serve(WORKER_SOCKET_FD,
        device.empty() ? "/proc/self/fd/" + std::to_string(WORKER_FILE_FD) : device);
  _exit(EXIT_SUCCESS);  // never the program's exit handlers: they are the program's
}

}  // namespace

// Returns null with `error` set when the socket pair, the pipe or the fork fails; the descriptors
// made so far close with their owners.
std::unique_ptr<LibdskWorker> LibdskWorker::start(WorkerTask task, int fd,
                                                  const std::string& device, std::string& error,
                                                  Server serve) {
  int sockets[2], pipe_ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    error = std::string("cannot start libdsk's worker: ") + std::strerror(errno);
    return nullptr;
  }
  FileDescriptor ours(sockets[0]), its(sockets[1]);
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    error = std::string("cannot start libdsk's worker: ") + std::strerror(errno);
    return nullptr;
  }
  FileDescriptor printed(pipe_ends[0]), prints(pipe_ends[1]);
  const pid_t pid = fork();
  // become_worker never returns, so the child never reaches the code below or the owners'
  // destructors.
  if (pid == 0) become_worker(task, its.get(), prints.get(), fd, device, serve);
  if (pid < 0) {
    error = std::string("cannot start libdsk's worker: ") + std::strerror(errno);
    return nullptr;
  }
  // Non-blocking so messages() stops at an empty pipe instead of waiting for the child to print.
  fcntl(printed.get(), F_SETFL, O_NONBLOCK);
  // The child's ends, `its` and `prints`, close here in the parent, so only the child holds them
  // and its death shows as a closed socket.
  return std::unique_ptr<LibdskWorker>(
      new LibdskWorker(task, pid, std::move(ours), std::move(printed)));
}

LibdskWorker::LibdskWorker(WorkerTask task, pid_t pid, FileDescriptor socket,
                           FileDescriptor messages)
    : task_(task),
      answer_ms_(task == WorkerTask::Drive ? DRIVE_ANSWER_MS : FILE_ANSWER_MS),
      pid_(pid),
      socket_(std::move(socket)),
      messages_(std::move(messages)) {}

// Kills a running worker; failure_ keeps any earlier reason, since stop() does nothing once pid_
// is gone.
LibdskWorker::~LibdskWorker() { stop(""); }

void LibdskWorker::stop(const std::string& why) {
  // Only a live worker is stopped; a second stop keeps the first reason.
  if (pid_ <= 0) return;
  // Killed whatever it is doing; one that has died already keeps the
  // signal it died of.
  ::kill(pid_, SIGKILL);
  int status = 0;
  // waitpid is retried when a signal interrupts it, so the child is always reaped.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  failure_ = why;
  // A death by SIGKILL is the kill above and adds nothing; any other signal is named after the
  // reason.
  if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
    failure_ += std::string(" (") + strsignal(WTERMSIG(status)) + ")";
}

void LibdskWorker::reject_answer() { stop(std::string(worker_name(task_)) + " answered nonsense"); }

// Drains the pipe, keeping at most MAX_PRINTED bytes, then makes one line:
// "abc\n\tdef\n==1==ERROR" gives "abc def", tabs and runs of spaces becoming one space.
std::string LibdskWorker::messages() {
  char buffer[512];
  ssize_t n;
  while ((n = ::read(messages_.get(), buffer, sizeof buffer)) > 0)
    if (printed_.size() < MAX_PRINTED) printed_.append(buffer, size_t(n));
  // One line of printable words, up to where a sanitizer's report of the
  // worker's end begins: what libdsk says may be anything.
  std::string line;
  for (size_t start = 0; start < printed_.size();) {
    size_t end = printed_.find('\n', start);
    if (end == std::string::npos) end = printed_.size();
    // A line beginning with '=' ends the gathering there, with that line and all after it.
    if (printed_[start] == '=') break;
    for (size_t i = start; i < end; ++i) {
      const char c = printed_[i] >= ' ' && printed_[i] <= '~' ? printed_[i] : ' ';
      if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
    }
    if (!line.empty() && line.back() != ' ') line += ' ';
    start = end + 1;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  printed_.clear();
  // The buffer is emptied each time; a 200-character line becomes its first 157 characters and
  // "...", 160 in all.
  return line.size() > MAX_LINE ? line.substr(0, MAX_LINE - 3) + "..." : line;
}

bool LibdskWorker::ask(MessageWriter& request, MessageReader& answer, uint8_t& status,
                       std::string& text) {
  // A worker already stopped fails every request at once, without sending.
  if (pid_ <= 0) return false;
  std::vector<uint8_t> message;
  FrameResult result = FrameResult::Closed;
  // A send that fails leaves the result Closed, which stops the worker as "stopped".
  if (send_frame(socket_.get(), request.frame()))
    result = receive_frame(socket_.get(), message, answer_ms_);
  if (result == FrameResult::Received) {
    answer = MessageReader(std::move(message));
    status = answer.u8();
    text = answer.text();
    // The status byte and text must both be present; otherwise the answer counts as malformed.
    if (answer.good()) return true;
    result = FrameResult::Malformed;
  }
  const std::string name = worker_name(task_);
  // Every failure stops the worker for good with its reason in failure_.
  switch (result) {
    case FrameResult::TimedOut: stop(name + " did not answer in time"); break;
    case FrameResult::Malformed: reject_answer(); break;
    default: stop(name + " stopped");
  }
  return false;
}

std::optional<std::string> LibdskWorker::open(const std::string& type, bool create,
                                              std::string& error) {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::Open)).u8(create ? 1 : 0).text(type);
  MessageReader answer;
  uint8_t status = 0;
  std::string text;
  if (!ask(request, answer, status, text)) {
    error = failure_;
    return std::nullopt;
  }
  // The driver name follows status and text; empty means libdsk opened nothing.
  const std::string driver = answer.text();
  if (status != DISK_OK || !answer.good() || driver.empty()) {
    // libdsk's words when it gave any, else a plain refusal.
    error = text.empty() ? "libdsk refused it" : text;
    return std::nullopt;
  }
  return driver;
}

std::optional<std::vector<ImageSector>> LibdskWorker::read_track(uint8_t cylinder, uint8_t head) {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::ReadTrack)).u8(cylinder).u8(head);
  MessageReader answer;
  uint8_t status = 0;
  std::string text;
  if (!ask(request, answer, status, text)) return std::nullopt;
  const uint32_t count = answer.u32();
  // A count above any track's sectors stops the worker before anything is sized by it.
  if (count > MAX_TRACK_SECTORS) {
    reject_answer();
    return std::nullopt;
  }
  std::vector<ImageSector> sectors;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t c = answer.u32(), h = answer.u32(), s = answer.u32(), bytes = answer.u32();
    // The data is taken before the ids are judged, so the reader moves past a sector that is left
    // out.
    std::vector<uint8_t> data = answer.block(bytes);
    const std::optional<uint8_t> code = size_code_of(bytes);
    if (!answer.good()) break;
    if (c > 0xFF || h > 0xFF || s > 0xFF || !code) continue;  // no drive could find it
    sectors.push_back({{uint8_t(c), uint8_t(h), uint8_t(s), *code}, std::move(data)});
  }
  // A truncated answer or bytes left over after the last record make the whole answer nonsense.
  if (!answer.good() || !answer.at_end()) {
    reject_answer();
    return std::nullopt;
  }
  return sectors;
}

uint8_t LibdskWorker::status_of(MessageWriter& request) {
  MessageReader answer;
  uint8_t status = 0;
  std::string text;
  // A worker that failed reads as a drive that is not ready, 80h.
  return ask(request, answer, status, text) ? status : DISK_NOT_READY;
}

namespace {

// Writes the request byte, the geometry's three bytes, then cylinder and head, the order the
// worker's geometry_of and handlers read them.
MessageWriter& sector_request(MessageWriter& request, WorkerRequest what,
                              const DiskGeometry& geometry, uint8_t cylinder, uint8_t head) {
  return request.u8(uint8_t(what))
      .u8(geometry.cylinders)
      .u8(geometry.heads)
      .u8(geometry.sectors)
      .u8(cylinder)
      .u8(head);
}

}  // namespace

uint8_t LibdskWorker::read(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                           uint8_t first, uint8_t count, uint8_t* buffer) {
  MessageWriter request;
  sector_request(request, WorkerRequest::ReadSectors, geometry, cylinder, head).u8(first).u8(count);
  // Exactly count times SECTOR_BYTES bytes are expected; read_answer checks the length against
  // that.
  return read_answer(request, size_t(count) * SECTOR_BYTES, buffer);
}

uint8_t LibdskWorker::read_answer(MessageWriter& request, size_t asked, uint8_t* buffer) {
  MessageReader answer;
  uint8_t status = 0;
  std::string text;
  if (!ask(request, answer, status, text)) return DISK_NOT_READY;
  const uint32_t length = answer.u32();
  // Whole sectors, no more than were asked for.
  if (length % SECTOR_BYTES != 0 || length > asked || !answer.bytes(buffer, length) ||
      !answer.at_end()) {
    reject_answer();
    return DISK_NOT_READY;
  }
  // Fewer sectors than asked with an OK status is a sector not found: 1024 of 1536 bytes gives
  // DISK_SECTOR_NOT_FOUND.
  if (status == DISK_OK && length != asked) return DISK_SECTOR_NOT_FOUND;
  return status;
}

uint8_t LibdskWorker::read_image(const DiskGeometry& geometry, std::vector<uint8_t>& bytes) {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::ReadImage))
      .u8(geometry.cylinders)
      .u8(geometry.heads)
      .u8(geometry.sectors);
  // Sized and zeroed to the whole image before asking, so read_answer's check is against every
  // sector.
  bytes.assign(geometry.bytes(), 0);
  return read_answer(request, bytes.size(), bytes.data());
}

uint8_t LibdskWorker::write_image(const DiskGeometry& geometry, const std::vector<uint8_t>& bytes) {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::WriteImage))
      .u8(geometry.cylinders)
      .u8(geometry.heads)
      .u8(geometry.sectors)
      .bytes(bytes.data(), bytes.size());
  return status_of(request);
}

uint8_t LibdskWorker::write(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                            uint8_t first, uint8_t count, const uint8_t* buffer) {
  MessageWriter request;
  sector_request(request, WorkerRequest::WriteSectors, geometry, cylinder, head)
      .u8(first)
      .u8(count)
      .bytes(buffer, size_t(count) * SECTOR_BYTES);
  return status_of(request);
}

uint8_t LibdskWorker::format(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                             const std::vector<AddressField>& fields) {
  MessageWriter request;
  sector_request(request, WorkerRequest::Format, geometry, cylinder, head)
      .u8(uint8_t(fields.size()));
  for (const AddressField& f : fields)
    request.u8(f.cylinder).u8(f.head).u8(f.sector).u8(f.size_code);
  return status_of(request);
}

uint8_t LibdskWorker::close() {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::Close));
  return status_of(request);
}

std::optional<std::vector<std::string>> LibdskWorker::types() {
  MessageWriter request;
  request.u8(uint8_t(WorkerRequest::Types));
  MessageReader answer;
  uint8_t status = 0;
  std::string text;
  if (!ask(request, answer, status, text)) return std::nullopt;
  std::vector<std::string> names;
  // Names are read while the answer holds; a short answer gives nothing rather than part of the
  // list.
  for (uint32_t n = answer.u32(); answer.good() && n > 0; --n) names.push_back(answer.text());
  if (!answer.good()) return std::nullopt;
  return names;
}

const std::vector<std::string>& libdsk_types() {
  static std::vector<std::string> types;
  // Only a nonempty list is kept, so a worker that failed is tried again on the next call.
  if (!types.empty()) return types;
  const FileDescriptor null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  std::string error;
  const std::unique_ptr<LibdskWorker> worker =
      LibdskWorker::start(WorkerTask::ReadFile, null.get(), "", error);
  if (worker)
    if (std::optional<std::vector<std::string>> names = worker->types()) types = std::move(*names);
  return types;
}

}  // namespace media

// libdsk in its worker process: archives read through it, a worker that
// crashes or hangs stopped with a reason while the program goes on, and
// answers that do not fit a diskette left out or refused.
#include "media/libdsk_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "media/disk_status.h"
#include "media/libdsk_handle.h"
#include "media/worker_message.h"
#include "support/temp_dir.h"

namespace {

using media::LibdskWorker;
using media::WorkerTask;

// An open file, closed when it goes.
struct OpenFile {
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

std::unique_ptr<LibdskWorker> worker_for(const OpenFile& file,
                                         LibdskWorker::Server serve = media::serve_libdsk) {
  std::string error;
  std::unique_ptr<LibdskWorker> worker =
      LibdskWorker::start(WorkerTask::ReadFile, file.fd, "", error, serve);
  EXPECT_TRUE(worker) << error;
  return worker;
}

// An ImageDisk image of one track, cylinder 0 head 0: sectors 1 to 9 of
// 512 bytes, sector s filled with s.
void write_one_track_imd(const std::string& path) {
  media::LibdskHandle image;
  ASSERT_EQ(image.open(path, "imd", true), DSK_ERR_OK);
  DSK_GEOMETRY geometry = media::libdsk_geometry(1, 1, 9);
  std::vector<DSK_FORMAT> fields;
  for (unsigned s = 1; s <= 9; ++s) fields.push_back({0, 0, s, 512});
  ASSERT_EQ(dsk_pformat(image.get(), &geometry, 0, 0, fields.data(), 0xF6), DSK_ERR_OK);
  for (unsigned s = 1; s <= 9; ++s) {
    std::vector<uint8_t> data(512, uint8_t(s));
    ASSERT_EQ(dsk_pwrite(image.get(), &geometry, data.data(), 0, 0, s), DSK_ERR_OK);
  }
  ASSERT_EQ(image.close(), DSK_ERR_OK);
}

TEST(LibdskWorker, ReadsAnArchiveTrackByTrack) {
  TempDir dir;
  write_one_track_imd(dir.file("one.imd"));
  OpenFile file(dir.file("one.imd"));
  const auto worker = worker_for(file);
  std::string error;
  EXPECT_EQ(worker->open("", false, error), "imd") << error;

  const auto sectors = worker->read_track(0, 0);
  ASSERT_TRUE(sectors);
  ASSERT_EQ(sectors->size(), 9u);
  for (uint8_t s = 1; s <= 9; ++s) {
    const media::ImageSector& sector = (*sectors)[s - 1];
    EXPECT_EQ(sector.field, (media::AddressField{0, 0, s, 2}));
    EXPECT_EQ(sector.data, std::vector<uint8_t>(512, s));
  }
  EXPECT_TRUE(worker->read_track(1, 0)->empty());  // a track the archive lacks
  std::vector<uint8_t> data(2 * 512);
  EXPECT_EQ(worker->read(media::DiskGeometry{1, 1, 9}, 0, 0, 3, 2, data.data()), media::DISK_OK);
  EXPECT_EQ(data[0], 3);
  EXPECT_EQ(data[512], 4);
  EXPECT_TRUE(worker->failure().empty());
}

TEST(LibdskWorker, AWorkerThatDiesIsAFailureWithAReasonNeverTheProgramsEnd) {
  // An ImageDisk image whose every track lists no sectors: libdsk divides
  // by zero opening it.
  TempDir dir;
  std::vector<uint8_t> imd;
  for (char c : std::string("IMD 1.18: 01/01/2026 00:00:00\r\n\x1A")) imd.push_back(uint8_t(c));
  for (uint8_t c = 0; c < 40; ++c)
    for (uint8_t h = 0; h < 2; ++h) imd.insert(imd.end(), {5, c, h, 0, 2});
  write_file(dir.file("empty.imd"), imd);
  OpenFile file(dir.file("empty.imd"));
  const auto worker = worker_for(file);

  std::string error;
  EXPECT_FALSE(worker->open("", false, error));
  EXPECT_EQ(error, "the archive reader stopped (Floating point exception)");
  EXPECT_EQ(worker->failure(), error);
  // Every later request fails at once: a drive that is not ready.
  std::vector<uint8_t> data(512);
  EXPECT_EQ(worker->read(media::DiskGeometry{40, 2, 9}, 0, 0, 1, 1, data.data()),
            media::DISK_NOT_READY);
  EXPECT_FALSE(worker->read_track(0, 0));
}

// Stand-ins for libdsk's side, each answering its first request in one
// way that does not fit.
void never_answers(int, const std::string&) {
  for (;;) sleep(60);
}

void crashes(int, const std::string&) { raise(SIGSEGV); }

void answer(int socket, media::MessageWriter& out) {
  std::vector<uint8_t> request;
  media::receive_frame(socket, request, -1);
  media::send_frame(socket, out.frame());
}

media::MessageWriter& sector(media::MessageWriter& out, uint32_t c, uint32_t h, uint32_t s,
                             uint32_t bytes) {
  std::vector<uint8_t> data(bytes, uint8_t(s));
  return out.u32(c).u32(h).u32(s).u32(bytes).bytes(data.data(), data.size());
}

void lists_odd_sectors(int socket, const std::string&) {
  media::MessageWriter out;
  out.u8(0).text("").u32(6);
  sector(out, 0, 0, 1, 512);      // fits
  sector(out, 0, 0, 0x1FF, 512);  // an id beyond 8 bits
  sector(out, 0x100, 0, 2, 512);
  sector(out, 0, 0, 3, 513);   // no size code gives 513 bytes
  sector(out, 0, 0, 4, 8192);  // size code 6: a sector, just no DOS one
  sector(out, 0, 1, 5, 128);
  answer(socket, out);
}

void lists_too_many_sectors(int socket, const std::string&) {
  media::MessageWriter out;
  out.u8(0).text("").u32(65);
  for (uint32_t s = 1; s <= 65; ++s) sector(out, 0, 0, s, 128);
  answer(socket, out);
}

void sends_less_data_than_it_lists(int socket, const std::string&) {
  media::MessageWriter out;
  out.u8(0).text("").u32(1).u32(0).u32(0).u32(1).u32(512);
  answer(socket, out);
}

void reads_more_than_asked(int socket, const std::string&) {
  std::vector<uint8_t> data(2 * 512);
  media::MessageWriter out;
  out.u8(0).text("").u32(uint32_t(data.size())).bytes(data.data(), data.size());
  answer(socket, out);
}

TEST(LibdskWorker, AnswersAreCheckedBeforeUse) {
  OpenFile file("/dev/null");

  {
    SCOPED_TRACE("what no drive could find is left out");
    const auto worker = worker_for(file, lists_odd_sectors);
    const auto sectors = worker->read_track(0, 0);
    ASSERT_TRUE(sectors);
    std::vector<media::AddressField> fields;
    for (const auto& s : *sectors) fields.push_back(s.field);
    EXPECT_EQ(fields, (std::vector<media::AddressField>{{0, 0, 1, 2}, {0, 0, 4, 6}, {0, 1, 5, 0}}));
    EXPECT_EQ((*sectors)[1].data.size(), 8192u);
  }
  struct Case {
    const char* what;
    LibdskWorker::Server server;
    const char* failure;
  };
  const Case cases[] = {
      {"more sectors than a track holds", lists_too_many_sectors,
       "the archive reader answered nonsense"},
      {"less data than listed", sends_less_data_than_it_lists,
       "the archive reader answered nonsense"},
      {"a crash", crashes, "the archive reader stopped (Segmentation fault)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = worker_for(file, c.server);
    EXPECT_FALSE(worker->read_track(0, 0));
    EXPECT_EQ(worker->failure(), c.failure);
  }
  {
    SCOPED_TRACE("more sectors read than asked for");
    const auto worker = worker_for(file, reads_more_than_asked);
    std::vector<uint8_t> data(512);
    EXPECT_EQ(worker->read(media::DiskGeometry{40, 2, 9}, 0, 0, 1, 1, data.data()),
              media::DISK_NOT_READY);
    EXPECT_EQ(worker->failure(), "the archive reader answered nonsense");
  }
}

TEST(LibdskWorker, AWorkerThatDoesNotAnswerInTimeIsStopped) {
  OpenFile file("/dev/null");
  const auto worker = worker_for(file, never_answers);
  worker->set_answer_time(200);
  std::string error;
  EXPECT_FALSE(worker->open("imd", false, error));
  EXPECT_EQ(error, "the archive reader did not answer in time");
  // It is gone: no process of the program's is left waiting.
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace

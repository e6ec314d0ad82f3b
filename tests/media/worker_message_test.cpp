// The messages between the program and its libdsk worker: what is read is
// what was written, and nothing is ever read past what arrived.
#include "media/worker_message.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> message_of(media::MessageWriter& writer) {
  const std::vector<uint8_t>& frame = writer.frame();
  return {frame.begin() + 4, frame.end()};
}

TEST(WorkerMessage, ReadsBackWhatWasWritten) {
  media::MessageWriter writer;
  const uint8_t block[] = {9, 8, 7};
  writer.u8(0xA5).u32(0xDEADBEEF).text("imd").bytes(block, sizeof block);
  const std::vector<uint8_t>& frame = writer.frame();
  ASSERT_EQ(frame.size(), 4u + 1 + 4 + 4 + 3 + 3);
  EXPECT_EQ(frame[0], frame.size() - 4);  // the length comes first, little-endian

  media::MessageReader reader(message_of(writer));
  EXPECT_EQ(reader.u8(), 0xA5);
  EXPECT_EQ(reader.u32(), 0xDEADBEEFu);
  EXPECT_EQ(reader.text(), "imd");
  EXPECT_EQ(reader.block(3), std::vector<uint8_t>({9, 8, 7}));
  EXPECT_TRUE(reader.good());
  EXPECT_TRUE(reader.at_end());
}

TEST(WorkerMessage, AShortMessageFailsEveryReadFromThereOn) {
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
  };
  const Case cases[] = {
      {"a number cut short", {1, 2, 3}},
      {"a text longer than the message", {200, 0, 0, 0, 'a', 'b'}},
      {"a text of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    media::MessageReader reader(c.message);
    if (c.message.size() == 3)
      reader.u32();
    else
      reader.text();
    EXPECT_FALSE(reader.good());
    EXPECT_EQ(reader.u8(), 0);  // and it stays failed, even where a byte is left
    EXPECT_FALSE(reader.good());
  }
}

class SocketPair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  void TearDown() override {
    if (ends[0] >= 0) close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

TEST_F(SocketPair, FramesArriveWholeAndTheirTroublesAreNamed) {
  media::MessageWriter writer;
  writer.text("hello");
  ASSERT_TRUE(media::send_frame(ends[0], writer.frame()));
  std::vector<uint8_t> message;
  ASSERT_EQ(media::receive_frame(ends[1], message, 1000), media::FrameResult::Received);
  EXPECT_EQ(media::MessageReader(message).text(), "hello");

  // Nothing comes: the wait ends.
  EXPECT_EQ(media::receive_frame(ends[1], message, 50), media::FrameResult::TimedOut);

  // A length beyond any message is refused before anything is read into memory.
  const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F};
  ASSERT_EQ(write(ends[0], huge, sizeof huge), 4);
  EXPECT_EQ(media::receive_frame(ends[1], message, 1000), media::FrameResult::Malformed);

  // Half a frame, then the other side goes.
  const uint8_t half[] = {10, 0, 0, 0, 1, 2};
  ASSERT_EQ(write(ends[0], half, sizeof half), 6);
  close(ends[0]);
  ends[0] = -1;
  EXPECT_EQ(media::receive_frame(ends[1], message, 1000), media::FrameResult::Closed);
  // Sending to a side that has gone fails instead of killing the sender.
  EXPECT_FALSE(media::send_frame(ends[1], writer.frame()));
}

}  // namespace

/*
 * Checks that pc::KeyboardBuffer hands keys back first in, first out, and checks its two idle
 * counters. One counter counts key polls that find nothing waiting, and the other counts polls
 * that see an unchanged tick count. Each reports idle only once its run of consecutive polls is
 * long enough, and stays idle until a key or a moving count breaks the run.
 */
#include "pc/keyboard_buffer.h"

#include <gtest/gtest.h>

using pc::KeyboardBuffer;

TEST(KeyboardBuffer, KeysComeOutInTheOrderTyped) {
  KeyboardBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  buffer.push(0x3B00);
  buffer.push(0x1E61);
  EXPECT_EQ(buffer.peek(), 0x3B00);
  EXPECT_EQ(buffer.peek(), 0x3B00);  // looking does not take it
  EXPECT_EQ(buffer.pop(), 0x3B00);
  EXPECT_EQ(buffer.pop(), 0x1E61);
  EXPECT_TRUE(buffer.empty());
}

TEST(KeyboardBuffer, EmptyKeyPollsInARowMakeTheProgramIdle) {
  KeyboardBuffer buffer;
  // The loop makes IDLE_POLLS-1 empty polls, all busy, so the next poll is the IDLE_POLLS-th in a
  // row and the first to report idle.
  for (unsigned i = 1; i < KeyboardBuffer::IDLE_POLLS; ++i) EXPECT_FALSE(buffer.poll_idle()) << i;
  EXPECT_TRUE(buffer.poll_idle());
  EXPECT_TRUE(buffer.poll_idle()) << "idle until a key comes";

  buffer.push('a');
  EXPECT_FALSE(buffer.poll_idle()) << "a waiting key ends the run";
  buffer.pop();
  EXPECT_FALSE(buffer.poll_idle()) << "the run starts again";

  // Rebuilds a run one poll short of idle, so the test can show that a push and pop that leave the
  // buffer empty still reset it.
  for (unsigned i = 1; i < KeyboardBuffer::IDLE_POLLS; ++i) buffer.poll_idle();
  buffer.push('b');
  buffer.pop();  // a key taken ends the run too
  EXPECT_FALSE(buffer.poll_idle());
}

TEST(KeyboardBuffer, TheSameTickPolledInARowMakesTheProgramIdle) {
  KeyboardBuffer buffer;
  // This first poll of 100 only starts the count, so it and the IDLE_POLLS-1 after it, IDLE_POLLS
  // in all, report busy; idle needs one poll more than poll_idle does.
  EXPECT_FALSE(buffer.tick_poll_idle(100));  // a new count
  for (unsigned i = 1; i < KeyboardBuffer::IDLE_POLLS; ++i)
    EXPECT_FALSE(buffer.tick_poll_idle(100)) << i;
  EXPECT_TRUE(buffer.tick_poll_idle(100));
  // Telling the buffer the count jumped to 101 resets the run, so the next poll of 101 starts
  // afresh.
  buffer.ticks_skipped_to(101);
  EXPECT_FALSE(buffer.tick_poll_idle(101)) << "the run starts again after the skip";

  EXPECT_FALSE(buffer.tick_poll_idle(101));
  // Moving to 102 restarts the count: once more IDLE_POLLS busy polls of 102 come before idle.
  EXPECT_FALSE(buffer.tick_poll_idle(102)) << "a count that moved ends the run";
  for (unsigned i = 1; i < KeyboardBuffer::IDLE_POLLS; ++i)
    EXPECT_FALSE(buffer.tick_poll_idle(102)) << i;
  EXPECT_TRUE(buffer.tick_poll_idle(102));
}

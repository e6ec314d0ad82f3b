#include "pc/memory.h"

#include <gtest/gtest.h>

using pc::DosArena;

TEST(DosArena, AllocatesFirstFitWithAHeaderPerBlockAndMergesOnRelease) {
  DosArena arena(1000);
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(arena.allocate(100, a));
  ASSERT_TRUE(arena.allocate(200, b));
  ASSERT_TRUE(arena.allocate(300, c));
  EXPECT_EQ(b, a + 101);  // each block is preceded by its one-paragraph header
  EXPECT_EQ(c, b + 201);
  EXPECT_EQ(arena.largest_free(), 1000 - 600 - 3);

  ASSERT_TRUE(arena.release(b));
  uint16_t small = 0;
  ASSERT_TRUE(arena.allocate(50, small));
  EXPECT_EQ(small, b);  // first fit: the hole left by b
  ASSERT_TRUE(arena.release(small));
  ASSERT_TRUE(arena.release(a));
  ASSERT_TRUE(arena.release(c));
  EXPECT_EQ(arena.largest_free(), 1000);  // everything merged back into one block
  EXPECT_FALSE(arena.release(c));
}

TEST(DosArena, AFailedRequestReportsTheLargestBlock) {
  DosArena arena(0x9000);
  uint16_t largest = 0;
  EXPECT_FALSE(arena.allocate(0xFFFF, largest));
  EXPECT_EQ(largest, 0x9000);

  arena.fail_request(2);
  uint16_t s = 0;
  EXPECT_TRUE(arena.allocate(1, s));
  EXPECT_FALSE(arena.allocate(1, s));
  EXPECT_TRUE(arena.allocate(1, s));
}

/*
 * Checks the PC platform as the program sees it, through port, BIOS and DOS calls on a freshly
 * built machine. It covers speaker tones set through the timer ports, the disk parameter table
 * behind vector 1Eh, a heap carved from DOS memory, idle polling that moves the virtual clock
 * forward, and typed keys arriving in the BIOS buffer.
 */
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "support/fresh_pc.h"

TEST(Machine, SpeakerTonesAreHeardWithTheirFrequencyAndLength) {
  FreshPc pc;
  // Timer channel 2 gets divisor 3409, and 1193182 / 3409 is about 350 Hz; setting bits 0 and 1 of
  // port 61h then sounds it for 60 ms of clock.
  port_out(0x43, 0xB6);
  port_out(0x42, 3409 & 0xFF);
  port_out(0x42, 3409 >> 8);
  port_out(0x61, uint8_t(port_in(0x61) | 0x03));
  pc.machine.clock.spend(60'000);
  port_out(0x61, uint8_t(port_in(0x61) & 0xFC));
  ASSERT_EQ(pc.screen.tones().size(), 1u);
  EXPECT_EQ(pc.screen.tones()[0].frequency_hz, 350u);
  EXPECT_NEAR(double(pc.screen.tones()[0].length_us), 60'000.0, 100.0);
}

TEST(Machine, DiskParameterTableSitsBehindVector1Eh) {
  FreshPc pc;
  const uint8_t* table = dos_get_vector(0x1E);
  EXPECT_EQ(table, pc_address(0, 0x522));
  EXPECT_EQ(table[0], 0xDF);
  EXPECT_EQ(table[9], 0x0F);
}

TEST(Machine, FreeStoreComesFromDosMemory) {
  pc::MachineOptions o;
  o.free_paragraphs = 100;
  FreshPc pc(o);
  void* a = dos_malloc(800);  // 50 paragraphs and a header
  ASSERT_NE(a, nullptr);
  // The first block took 51 of the 100 paragraphs, leaving 49, too few for another 51.
  EXPECT_EQ(dos_malloc(800), nullptr);
  dos_free(a);
  // 1584 bytes are exactly 99 paragraphs, and 99 plus the header is all 100, so the free must have
  // merged the space back.
  EXPECT_NE(dos_malloc(1584), nullptr);  // 99 paragraphs: all of it
}

TEST(Machine, IdlePollingAdvancesTheClockInsteadOfSpinning) {
  FreshPc pc;
  const uint64_t before = pc.machine.clock.now_us();
  uint16_t key = 0;
  // A hundred empty key polls must move the virtual clock past half a second instead of returning
  // at once.
  for (int i = 0; i < 100; ++i) bios_key_available(&key);
  EXPECT_GT(pc.machine.clock.now_us() - before, 500'000u);  // the machine rested

  const uint32_t first = bios_ticks();
  uint32_t t = first;
  int polls = 0;
  // Counts polls until the BIOS tick count changes; idle tick polling must get there within four.
  while (t == first) {
    t = bios_ticks();
    ++polls;
  }
  EXPECT_LE(polls, 4);
}

TEST(Machine, KeysTypedReachTheBiosBufferInOrder) {
  FreshPc pc;
  pc.screen.type({0x3B00, 'a'});
  EXPECT_EQ(bios_key_read(), 0x3B00);
  uint16_t waiting = 0;
  EXPECT_TRUE(bios_key_available(&waiting));
  EXPECT_EQ(waiting, 'a');
  EXPECT_EQ(bios_key_read(), 'a');
  // Once the typed keys run out, a blocking read throws NoMoreKeys instead of waiting forever.
  EXPECT_THROW(bios_key_read(), frontend::NoMoreKeys);
}

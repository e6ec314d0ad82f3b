/*
 * Builds the one live machine, wires its parts to the frontend, and emulates the few I/O ports the
 * program uses. Every port access and every drive wait goes through spend, which advances the
 * clock, runs the timer work and lets the frontend react. The speaker gate and timer channel 2
 * together decide the tone passed to the frontend.
 */
#include "pc/machine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "pc/hardware.h"

namespace pc {

namespace {

Machine* current = nullptr;

// Where DOS keeps its copy of the diskette parameter table.
constexpr uint16_t DISK_PARAMETER_OFFSET = 0x0522;

}  // namespace

// Rounds up so the DOS figure does not fall short: 560 KB gives 560 × 64.125 = 35910 paragraphs
// exactly.
uint16_t paragraphs_for_kb(int kb) { return uint16_t(std::ceil(kb * 64.125)); }

Machine::Machine(const MachineOptions& options, Frontend& frontend)
    : clock(frontend.clock_mode()),
      video(memory, options.monochrome),
      arena(options.free_paragraphs),
      files(options.c_root, options.append_dir),
      options_(options),
      frontend_(frontend) {
  // The table must be in memory before the diskette system reads it below. The vector is then
  // pointed at 0000:0522, low offset byte first.
  uint8_t* table = memory.at(0, DISK_PARAMETER_OFFSET);
  std::copy(std::begin(DOS_DISK_PARAMETERS), std::end(DOS_DISK_PARAMETERS), table);
  uint8_t* vector = memory.at(0, uint16_t(DISK_PARAMETER_VECTOR * 4));
  vector[0] = DISK_PARAMETER_OFFSET & 0xFF;
  vector[1] = DISK_PARAMETER_OFFSET >> 8;
  vector[2] = vector[3] = 0;
  diskettes.set_timing(clock, options.drive_speed);
  diskettes.take_parameters_from(memory);
  // Set before attach, so anything attach reaches through machine() finds this machine.
  current = this;
  frontend_.attach(*this);
}

Machine::~Machine() {
  // Destroying a machine after another was made leaves the newer one current.
  if (current == this) current = nullptr;
}

void Machine::spend(uint64_t us) {
  clock.spend(us);
  run_timers();
  frontend_.on_activity();
}

void Machine::run_timers() { diskettes.stop_idle_motors(); }

void Machine::drive_busy(uint64_t us) {
  if (us == 0) return;
  frontend_.on_drive_busy();
  spend(us);
}

uint8_t Machine::port_in(uint16_t port) {
  spend(PORT_ACCESS_US);
  if (port == video.status_port()) return video.status(clock);
  switch (port) {
    case SPEAKER_PORT: return port61_;
    case DISKETTE_OUTPUT_PORT: return diskettes.digital_output();
    default: return 0xFF;  // nothing answers
  }
}

void Machine::port_out(uint16_t port, uint8_t value) {
  spend(PORT_ACCESS_US);
  switch (port) {
    case PIT_MODE_PORT:
      // Selecting channel 2 in the mode register restarts the low-then-high byte sequence.
      if ((value & PIT_CHANNEL_BITS) == PIT_SELECT_CHANNEL2)
        timer2_low_next_ = true;  // channel 2 is being programmed
      break;
    case PIT_CHANNEL2_PORT:
      if (timer2_low_next_) {
        timer2_low_ = value;
      } else {
        // Only the high byte completes the divisor; a speaker already on takes the new tone at
        // once.
        timer2_divisor_ = uint16_t(value << 8 | timer2_low_);
        if ((port61_ & SPEAKER_ON) == SPEAKER_ON) update_speaker(port61_);
      }
      timer2_low_next_ = !timer2_low_next_;
      break;
    case SPEAKER_PORT: {
      const uint8_t old = port61_;
      port61_ = value;
      update_speaker(old);
      break;
    }
    case DISKETTE_OUTPUT_PORT: diskettes.set_digital_output(value); break;
    default: break;
  }
}

void Machine::update_speaker(uint8_t old_gate) {
  const bool was_on = (old_gate & SPEAKER_ON) == SPEAKER_ON;
  const bool on = (port61_ & SPEAKER_ON) == SPEAKER_ON;
  if (on) {
    // A divisor of 0 counts as 65536, the lowest tone. The speaker is silenced only when it goes
    // from on to off.
    const uint32_t divisor = timer2_divisor_ ? timer2_divisor_ : 0x10000;
    frontend_.speaker(unsigned(PIT_HZ / divisor));
  } else if (was_on) {
    frontend_.speaker(0);
  }
}

Machine& machine() { return *current; }
bool machine_exists() { return current != nullptr; }

}  // namespace pc

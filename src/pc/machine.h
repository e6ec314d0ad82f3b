// The virtual PC the program runs on: memory, display adapter, keyboard
// buffer, clock, speaker, diskette drives and DOS. One machine exists at a
// time; the program reaches it only through the flat services of pc/pc.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "pc/clock.h"
#include "pc/diskette_controller.h"
#include "pc/dos_files.h"
#include "pc/drive_timing.h"
#include "pc/frontend.h"
#include "pc/keyboard_buffer.h"
#include "pc/memory.h"
#include "pc/video_adapter.h"
#include "pc/work_reports.h"

namespace pc {

constexpr int DEFAULT_FREE_KB = 560;
constexpr int MAX_FREE_KB = 620;
// The free paragraphs that a DOS program, dividing by 64.125 as they do,
// reports as exactly `kb` kilobytes.
uint16_t paragraphs_for_kb(int kb);

struct MachineOptions {
  bool monochrome = false;
  uint8_t dos_major = 3;
  uint8_t dos_minor = 30;
  uint16_t free_paragraphs = paragraphs_for_kb(DEFAULT_FREE_KB);  // the free block at start
  std::filesystem::path c_root = ".";                             // host directory of drive C:
  std::filesystem::path append_dir;  // where files opened for reading are also looked for
  DriveSpeed drive_speed = DEFAULT_DRIVE_SPEED;
};

// Thrown out of the program when the person or the system ends it from
// outside (a signal), so that the frontend can put the terminal back.
struct MachineStopped : std::runtime_error {
  explicit MachineStopped(int signal)
      : std::runtime_error("stopped by signal"), signal_number(signal) {}
  int signal_number;
};

class Machine {
 public:
  Machine(const MachineOptions& options, Frontend& frontend);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  AddressSpace memory;
  Clock clock;
  VideoAdapter video;
  KeyboardBuffer keyboard;
  DosArena arena;
  DosFiles files;
  DisketteSystem diskettes;
  WorkReports reports;

  Frontend& frontend() { return frontend_; }
  const MachineOptions& options() const { return options_; }

  // DOS state.
  bool break_ignored = false;  // int 23h set to ignore Ctrl-C and Ctrl-Break

  // Ports: timer channel 2, speaker gate, diskette controller's output register.
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);
  uint16_t timer2_divisor() const { return timer2_divisor_; }
  uint8_t speaker_gate() const { return port61_; }

  // Work the program does costs time on the PC; each BIOS call and port
  // access spends a little and gives the frontend its chance to draw.
  void spend(uint64_t us);
  // A diskette drive works for `us` microseconds: the frontend shows the
  // screen as it stands, which nothing changes meanwhile.
  void drive_busy(uint64_t us);
  // What the BIOS does on the timer's tick, as time passes: the diskette
  // motors stop once the motor-off delay has gone by. Called as the PC
  // spends time, and by a frontend while the program waits for a key.
  void run_timers();

 private:
  void update_speaker(uint8_t old_gate);

  MachineOptions options_;
  Frontend& frontend_;
  uint16_t timer2_divisor_ = 0;
  bool timer2_low_next_ = true;
  uint8_t timer2_low_ = 0;
  uint8_t port61_ = 0;
};

// The machine the program runs on; only valid while one exists.
Machine& machine();
bool machine_exists();

}  // namespace pc

// A virtual PC whose frontend lets a test look at the screen while the
// program draws: on a colour adapter every cell written waits on the status
// port, and every port access is activity, so the watcher sees each cell land.
#pragma once

#include <functional>

#include "app/program_state.h"
#include "frontend/headless.h"
#include "pc/machine.h"

class WatchingFrontend : public frontend::HeadlessFrontend {
 public:
  void on_activity() override {
    if (watcher) watcher();
  }
  std::function<void()> watcher;
};

struct WatchedPc {
  explicit WatchedPc(const pc::MachineOptions& options = {})
      : machine((reset_program_state(), options), screen) {}
  WatchingFrontend screen;
  pc::Machine machine;
};

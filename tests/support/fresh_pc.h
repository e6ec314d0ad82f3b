// A fresh virtual PC with a headless frontend, and every program-wide
// variable as it is when the program is loaded.
#pragma once

#include "frontend/headless.h"
#include "pc/machine.h"

class FreshPc {
 public:
  explicit FreshPc(const pc::MachineOptions& options = {});

  frontend::HeadlessFrontend screen;
  pc::Machine machine;
};

// The on-line manual: a chapter is a list of manual locations, one page each.
#pragma once

#include "help/context_help.h"

// The chapter to show; filled by the main loop.
extern HelpContext manual_request;

void show_manual();

void reset_manual_state();

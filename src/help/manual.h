// The on-line manual: a chapter is a list of manual locations, one page each.
#pragma once

// Shows the chapter in manual_request (help/help_state.h).
void show_manual();

// The small dialogs the menus open directly: refusing a copy with nothing
// loaded, notes on making formatted diskettes, and the forced-format, beep
// and help-path settings.
#pragma once

void report_no_copy();
void show_format_info();
void ask_force_format();
void ask_sound();
void ask_help_path();

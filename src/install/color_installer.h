// The Colors command: a table of the six colour settings and the sixteen PC
// colours; numbers typed into it change pending_config, which a sample
// window shows on Ctrl+D.
#pragma once

constexpr int COLOR_VALUE_COLUMN = 41;

void install_colors();
void show_color_sample();

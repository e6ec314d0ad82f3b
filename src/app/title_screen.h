// The title screen that opens and closes every run: a small box runs along
// the bottom and rises, then the program's name in block letters fills the
// screen until a key is pressed.
#pragma once

void show_title_screen();

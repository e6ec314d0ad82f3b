// The main command loop: the menu, the command chosen from it, and again,
// until the user quits.
#pragma once

#include "menus/menu.h"

extern CommandCode menu_position;  // where the menu opens next
extern int16_t quit;

void main_loop();

void reset_main_loop_state();

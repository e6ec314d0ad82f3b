// The main command loop: the menu, the command chosen from it, and again,
// until the user quits.
#pragma once

void main_loop();

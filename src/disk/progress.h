// The loader's and the copier's progress: the cylinder number, written as
// two digits straight into video memory on the "On track 00" line of their
// window (the activity letter follows at column 50).
#pragma once

void show_track_number(int cylinder);

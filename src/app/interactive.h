// The interactive run: everything between the start-up checks and the end.
#pragma once

void run_interactive();

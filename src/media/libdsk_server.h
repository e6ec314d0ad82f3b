// The worker's side of the conversation: libdsk itself, run in the
// confined worker process (media/confinement.h) and nowhere else.
#pragma once

#include <string>

namespace media {

// Answers the program's requests on `socket` until it closes, with the
// file or drive libdsk opens as `name`; then ends the process.
void serve_libdsk(int socket, const std::string& name);

}  // namespace media

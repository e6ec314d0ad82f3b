// The program's key waits: F1 at any of them opens the context help.
#pragma once

#include <cstdint>

// Waits for a key; F1 opens the viewer (unless it is open) and the wait goes on.
uint16_t get_key();
// get_key with a-z turned into A-Z.
uint16_t get_key_upper();
// Drops every waiting key (a waiting F1 still opens the viewer).
void flush_keys();

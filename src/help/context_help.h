// Context help: a full-screen viewer on the pages of the current help
// context, which F1 opens at every key wait (help/key_wait.h).
#pragma once

#include "screen/help_context.h"

// Shows the pages of help_context (screen/toolkit_state.h).
void show_context_help();

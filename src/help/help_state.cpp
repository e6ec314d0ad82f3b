/*
 * Defines the one HelpState record that every help-layer reference points into.
 */
#include "help/help_state.h"

HelpState help_state;

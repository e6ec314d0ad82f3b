/*
 * Defines the single record that holds every toolkit-wide variable.
 */
#include "screen/toolkit_state.h"

ToolkitState toolkit_state;

/*
 * The single DiskState instance that the header's references name.
 */
#include "disk/disk_state.h"

DiskState disk_state;

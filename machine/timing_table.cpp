#include "machine/machine.h"

void CMachine::BuildTimingTable() {}

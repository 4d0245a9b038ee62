#include "machine/machine.h"

void CMachine::BuildTextTables() {}

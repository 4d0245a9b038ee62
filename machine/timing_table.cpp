/*
 * Fills the machine's per-opcode timing words from the compile-time table.
 */
#include <algorithm>

#include "machine/machine.h"
#include "machine/timing_table.h"

void CMachine::BuildTimingTable() { std::copy(kTimingTable.begin(), kTimingTable.end(), m_timing); }

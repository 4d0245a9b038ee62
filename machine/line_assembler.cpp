#include "machine/machine.h"
#include "machine/number_text.h"

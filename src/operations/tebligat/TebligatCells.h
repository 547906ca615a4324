#pragma once
#include "browser/TableReading.h"

namespace etb {

// The notification list: cells 6 and 8 give the envelope button's id.
const CellRule& tebligatListCells();
// A notification's documents: cells 6 and 8 give the document button's id.
const CellRule& tebligatBelgeCells();

} // namespace etb

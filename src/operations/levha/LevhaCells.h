#pragma once
#include "browser/TableReading.h"

namespace etb {

// The tax plate list: cell 4 gives the plate button's id, then its text; the later cells
// therefore land one column to the right.
const CellRule& vergiLevhasiCells();

} // namespace etb

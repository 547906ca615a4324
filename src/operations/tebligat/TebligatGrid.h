#pragma once
#include "operations/OperationWidgets.h"

namespace etb {

// The notifications' grid (GrdTebligat) under the log's grid on the form's log page, showing
// MemTebligatList. The form has it in every run.
OperationWidgets tebligatWidgets();

} // namespace etb

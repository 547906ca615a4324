#pragma once

namespace etb {

struct OperationRow;

// The interactive tax office's row of the operations table: no login page of its own; the
// portal opens at start-up.
const OperationRow& portalRow();

} // namespace etb

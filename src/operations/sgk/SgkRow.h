#pragma once

namespace etb {

struct OperationRow;

// The SGK merge's row of the operations table.
const OperationRow& sgkRow();

} // namespace etb

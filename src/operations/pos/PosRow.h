#pragma once

namespace etb {

struct OperationRow;

// The POS query's row of the operations table.
const OperationRow& posRow();

} // namespace etb

#pragma once

namespace etb {

struct OperationRow;

// The tax plate batch's row of the operations table.
const OperationRow& levhaRow();

} // namespace etb

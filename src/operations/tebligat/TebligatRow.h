#pragma once

namespace etb {

struct OperationRow;

// The e-notification check's row of the operations table.
const OperationRow& tebligatRow();

} // namespace etb

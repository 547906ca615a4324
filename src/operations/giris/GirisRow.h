#pragma once

namespace etb {

struct OperationRow;

// The plain login's row of the operations table ("Giriş"): the default row of any keyword
// the table does not hold, whose button shows only for "Giriş" itself.
const OperationRow& girisRow();

} // namespace etb

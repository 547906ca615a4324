#pragma once

namespace etb {

struct OperationRow;

// The rows of the three contract entries in the operations table.
const OperationRow& sozlesmeDefterRow();
const OperationRow& sozlesmeSorumlulukRow();
const OperationRow& meslekOdalariRow();

} // namespace etb

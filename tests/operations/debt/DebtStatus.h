#pragma once
// A small operation that only the tests run: it logs in, opens "Borç Durumu Sorgulama" and
// writes the debt total the page shows into the run's log. It exists to show that an
// operation is its row, its flow and its site handler and page, and nothing else.
#include <QString>

namespace etb {
struct OperationRow;
}

namespace debt {

// The keyword the host would pass, and the row the tests add to the operations table.
inline const QString kKeyword = QStringLiteral("DebtStatus");
const etb::OperationRow& debtStatusRow();

} // namespace debt

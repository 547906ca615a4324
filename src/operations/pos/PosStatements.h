#pragma once
#include "adapters/HostDatabase.h"
#include "operations/pos/PosAmount.h"

#include <QString>
#include <QVariantMap>

namespace etb {

// The VAT update of the POS query: Df45 of the kdvy row of one year and month gets the
// month's POS total. Parameters: DF45 (the total), CYILI (the year), AYINDEX (the month).
inline constexpr Statement UpdateKdvyDf45{"UpdateKdvyDf45"};

// Adds the POS statements to the statement catalogue. The application calls this at start,
// before the host database is used; so do the tests that run these statements.
void registerPosStatements();

// The values bound into UpdateKdvyDf45: the total as a decimal text ("1250.75", "1500"),
// which the statement turns into an exact decimal, and the year and the month as the period
// gives them ("2019", "03"), compared as numbers. False with the reason, and nothing set,
// when the year or the month is not a whole number of digits.
bool posKdvyUpdateValues(const Currency& total, const QString& year, const QString& month, QVariantMap* values,
                         QString* error);

} // namespace etb

#pragma once
#include "adapters/HostDatabase.h"

#include <QString>
#include <QVariantMap>

namespace etb {

// The branch query: the company's main record and its other branches from the general
// database's company table, found by the tax number or, for a person, by the T.C. identity
// number kept in Edit3. Parameters PVergiNo1 to PVergiNo4, all the same number.
inline constexpr Statement QKlavuzSubeler{"QKlavuzSubeler"};

// The branch query's SQL Server text: two selects of fifteen lines joined by "union", every
// line ended by a line break (which also ends the "--" comments).
QString klavuzSubelerSqlServer();

// The four parameters of the branch query, each the given tax number.
QVariantMap klavuzSubelerParams(const QString& vergiNo);

// Adds the merge operation's statements to the statement catalogue. The application calls
// this at start, before the host database is used; so do the tests that run them.
void registerSgkStatements();

} // namespace etb

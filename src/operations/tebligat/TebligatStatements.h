#pragma once
#include "adapters/HostDatabase.h"

namespace etb {

// The e-notification record's statement in the host database: one row of E_TEBLIGAT.
inline constexpr Statement InsertTebligat{"InsertTebligat"};

// Adds the e-notification statements to the statement catalogue. The application calls this
// at start, before the host database is used; so do the tests that run these statements.
void registerTebligatStatements();

} // namespace etb

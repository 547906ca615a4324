#pragma once
#include "adapters/HostDatabase.h"
#include "operations/tebligat/TebligatList.h"

namespace etb {

// The e-notification record's statement in the host database: one row of E_TEBLIGAT.
inline constexpr Statement InsertTebligat{"InsertTebligat"};

// Adds the e-notification statements to the statement catalogue. The application calls this
// at start, before the host database is used; so do the tests that run these statements.
void registerTebligatStatements();

// Stores one notification in E_TEBLIGAT. Throws what the host database throws.
void insertTebligatRow(HostDatabase& db, const TebligatRecord& row);

} // namespace etb

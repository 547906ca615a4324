#pragma once
#include "adapters/HostDatabase.h"

namespace etb {

// The contract operations' reads of the host database; they only read.
// The office-wide record of the host's settings dialog: one column `ini`, name=value text.
inline constexpr Statement QMusavirBilgi{"QMusavirBilgi"};
// The company's main record in the general database, by its key `PKlavuz`: vergino, TCNo,
// Telefon, Faks, Cep, OdaSicilNo, email. A concatenated column with a NULL part is NULL.
inline constexpr Statement QFirmaBilgi{"QFirmaBilgi"};
// The company's intermediation contract (smmbilgi of the connection's own database, first row
// used): Vergino, BasAy, BasYil, BitAy, BitYil, HizmetSozlesmeNo, HizmetSozlesmeTarihi,
// SozlesmeTarihi, SozlesmeNo; months two digits, dates dd/mm/yyyy.
inline constexpr Statement QFirmaSMM{"QFirmaSMM"};

// Adds the contract operations' statements to the statement catalogue. The application calls
// this at start, before the host database is used; so do the tests that run these statements.
void registerSozlesmeStatements();

} // namespace etb

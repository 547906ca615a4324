#pragma once
#include "adapters/HostDatabase.h"
#include "operations/sozlesme/SettingsText.h"

#include <QString>

namespace etb {

// The company's main record (QFirmaBilgi), every column as text; all "" without a row.
struct FirmaBilgi {
    QString vergino;     // tax identity number (VKN)
    QString tcNo;        // T.C. identity number, for a person
    QString telefon;     // area code + number
    QString faks;        // area code + number
    QString cep;
    QString odaSicilNo;  // chamber + "-" + chamber registry number
    QString email;
};

// The company's intermediation contract (QFirmaSMM, first row); all "" without a row.
struct FirmaSMM {
    QString vergino;
    QString basAy, basYil;   // start month (two digits) and year
    QString bitAy, bitYil;   // end month (two digits) and year
    QString hizmetSozlesmeNo;
    QString hizmetSozlesmeTarihi;  // dd/mm/yyyy
    QString sozlesmeTarihi;        // dd/mm/yyyy
    QString sozlesmeNo;
};

// The reads of the contract operations (statements registered by registerSozlesmeStatements).
// Each runs its statement once and takes the first row; a database error is thrown as
// DatabaseError. None writes anything.
SettingsText readMusavirBilgi(HostDatabase& db);                  // the settings text, "" without a row
FirmaBilgi readFirmaBilgi(HostDatabase& db, const QString& klavuz);  // klavuz bound as text
FirmaSMM readFirmaSMM(HostDatabase& db);

} // namespace etb

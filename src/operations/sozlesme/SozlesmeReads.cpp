/*
 * Runs the three contract reads on the host database and copies the first row's columns into the
 * value types the fill plan uses. Each read looks columns up by name in row 0, so the statements'
 * column aliases must match these names exactly.
 */
#include "operations/sozlesme/SozlesmeReads.h"

#include "operations/sozlesme/SozlesmeStatements.h"

namespace etb {

SettingsText readMusavirBilgi(HostDatabase& db) {
    const HostRows rows = db.read(QMusavirBilgi, {});
    // Only the first row's ini column is used; the lookup keys of SettingsText come from that
    // text.
    return SettingsText(rows.value(0, QStringLiteral("ini")));
}

FirmaBilgi readFirmaBilgi(HostDatabase& db, const QString& klavuz) {
    // The company key is the only parameter, bound as PKlavuz; the statement keeps only the main
    // branch row.
    const HostRows rows = db.read(QFirmaBilgi, {{QStringLiteral("PKlavuz"), klavuz}});
    auto v = [&](const char* column) { return rows.value(0, QString::fromLatin1(column)); };
    FirmaBilgi f;
    f.vergino = v("vergino");
    f.tcNo = v("TCNo");
    f.telefon = v("Telefon");
    f.faks = v("Faks");
    f.cep = v("Cep");
    f.odaSicilNo = v("OdaSicilNo");
    f.email = v("email");
    return f;
}

FirmaSMM readFirmaSMM(HostDatabase& db) {
    // No parameters; any row after the first is ignored.
    const HostRows rows = db.read(QFirmaSMM, {});
    auto v = [&](const char* column) { return rows.value(0, QString::fromLatin1(column)); };
    FirmaSMM s;
    s.vergino = v("Vergino");
    s.basAy = v("BasAy");
    s.basYil = v("BasYil");
    s.bitAy = v("BitAy");
    s.bitYil = v("BitYil");
    s.hizmetSozlesmeNo = v("HizmetSozlesmeNo");
    s.hizmetSozlesmeTarihi = v("HizmetSozlesmeTarihi");
    s.sozlesmeTarihi = v("SozlesmeTarihi");
    s.sozlesmeNo = v("SozlesmeNo");
    return s;
}

} // namespace etb

#include "operations/sozlesme/SozlesmeStatements.h"

#include "adapters/StatementCatalogue.h"

#include <QStringList>

namespace etb {

namespace {

QString lines(const QStringList& l) { return l.join(QLatin1Char('\n')); }

} // namespace

void registerSozlesmeStatements() {
    // The settings record that belongs to no user and no company. SQL Server compares the form
    // name without regard to letter case and ignores trailing blanks; the SQLite text does too.
    const QString musavirServer = lines({
        QStringLiteral("select ini from [talpogenel].[dbo].[Ayarlar]"),
        QStringLiteral("Where Isnull(Kullanici_id, 0) = 0 and Form = 'Tayarlardialog'"),
        QStringLiteral("and Isnull(Firma, '') = ''"),
    });
    const QString musavirSqlite = lines({
        QStringLiteral("select ini from talpogenel.Ayarlar"),
        QStringLiteral("Where ifnull(Kullanici_id, 0) = 0 and rtrim(Form) = 'Tayarlardialog' collate nocase"),
        QStringLiteral("and rtrim(ifnull(Firma, '')) = ''"),
    });
    registerStatement({QMusavirBilgi, musavirServer, QString(), musavirSqlite, {}});

    // A NULL part makes the whole concatenation NULL on the server ("+") as in SQLite ("||");
    // a NULL column reads as "".
    const QString firmaServer = lines({
        QStringLiteral("select vergino, Edit3 TCNo, alankodu + tel Telefon, alankodufax+ fax Faks, cep1 Cep, "
                       "Meslek_Tesekkulu+ '-'+ baosno OdaSicilNo ,email  from [talpogenel].[dbo].[FirmalarListesi]"),
        QStringLiteral("where klavuz = :PKlavuz and subeno = 1"),
    });
    const QString firmaSqlite = lines({
        QStringLiteral("select vergino, Edit3 TCNo, alankodu || tel Telefon, alankodufax || fax Faks, cep1 Cep, "
                       "Meslek_Tesekkulu || '-' || baosno OdaSicilNo, email from talpogenel.FirmalarListesi"),
        QStringLiteral("where klavuz = :PKlavuz and subeno = 1"),
    });
    registerStatement({QFirmaBilgi, firmaServer, QString(), firmaSqlite, {{QStringLiteral("PKlavuz"), ParamKind::Text}}});

    // Months with two digits, years with four, dates as day/month/four-digit year (style 103).
    // A NULL date gives NULL columns. No database prefix: the connection's own database.
    const QString smmServer = lines({
        QStringLiteral("select Vergino,"),
        QStringLiteral("  Right('0' + Cast(Month(SBasTarih) as varchar(2)), 2) BasAy,"),
        QStringLiteral("  Cast(Year(SBasTarih) as varchar(4)) BasYil,"),
        QStringLiteral("  Right('0' + Cast(Month(SBitTarih) as varchar(2)), 2) BitAy,"),
        QStringLiteral("  Cast(Year(SBitTarih) as varchar(4)) BitYil,"),
        QStringLiteral("  SeriNo + Ssicno HizmetSozlesmeNo,"),
        QStringLiteral("  Convert(varchar(10), Duzenleme_Tarihi, 103) HizmetSozlesmeTarihi,"),
        QStringLiteral("  Convert(varchar(10), SBasTarih, 103) SozlesmeTarihi,"),
        QStringLiteral("  Ssayi SozlesmeNo"),
        QStringLiteral("from dbo.smmbilgi"),
    });
    const QString smmSqlite = lines({
        QStringLiteral("select Vergino,"),
        QStringLiteral("  strftime('%m', SBasTarih) BasAy,"),
        QStringLiteral("  strftime('%Y', SBasTarih) BasYil,"),
        QStringLiteral("  strftime('%m', SBitTarih) BitAy,"),
        QStringLiteral("  strftime('%Y', SBitTarih) BitYil,"),
        QStringLiteral("  SeriNo || Ssicno HizmetSozlesmeNo,"),
        QStringLiteral("  strftime('%d/%m/%Y', Duzenleme_Tarihi) HizmetSozlesmeTarihi,"),
        QStringLiteral("  strftime('%d/%m/%Y', SBasTarih) SozlesmeTarihi,"),
        QStringLiteral("  Ssayi SozlesmeNo"),
        QStringLiteral("from smmbilgi"),
    });
    registerStatement({QFirmaSMM, smmServer, QString(), smmSqlite, {}});
}

} // namespace etb

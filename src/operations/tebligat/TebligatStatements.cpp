#include "operations/tebligat/TebligatStatements.h"

#include "adapters/StatementCatalogue.h"

#include <QStringList>

namespace etb {

void registerTebligatStatements() {
    // Four lines; the second and the fourth begin with two blanks. No database or schema
    // prefix: the rows go into the database the connection string names.
    const QString insert = QStringList{
        QStringLiteral("INSERT INTO E_TEBLIGAT"),
        QStringLiteral("  (GONDEREN_BIRIM, GONDERME_TARIHI, TEBLIG_TARIHI, TEBLIG_BELGE_TURU, BELGE_NO, BELGE_YOLU, "
                       "BELGE_FILE_NAME)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:GONDEREN_BIRIM, :GONDERME_TARIHI, :TEBLIG_TARIHI, :TEBLIG_BELGE_TURU, :BELGE_NO, "
                       ":BELGE_YOLU, :BELGE_FILE_NAME)"),
    }.join(QLatin1Char('\n'));

    // Every value is bound as text; the column types are the host's.
    QVector<StatementParam> params;
    for (const char* name : {"GONDEREN_BIRIM", "GONDERME_TARIHI", "TEBLIG_TARIHI", "TEBLIG_BELGE_TURU", "BELGE_NO",
                             "BELGE_YOLU", "BELGE_FILE_NAME"})
        params.push_back({QString::fromLatin1(name), ParamKind::Text});

    registerStatement({InsertTebligat, insert, QString(), insert, params});
}

void insertTebligatRow(HostDatabase& db, const TebligatRecord& row) {
    db.exec(InsertTebligat, {{QStringLiteral("GONDEREN_BIRIM"), row.GONDEREN_BIRIM},
                             {QStringLiteral("GONDERME_TARIHI"), row.GONDERME_TARIHI},
                             {QStringLiteral("TEBLIG_TARIHI"), row.TEBLIG_TARIHI},
                             {QStringLiteral("TEBLIG_BELGE_TURU"), row.TEBLIG_BELGE_TURU},
                             {QStringLiteral("BELGE_NO"), row.BELGE_NO},
                             {QStringLiteral("BELGE_YOLU"), row.BELGE_YOLU},
                             {QStringLiteral("BELGE_FILE_NAME"), row.BELGE_FILE_NAME}});
}

} // namespace etb

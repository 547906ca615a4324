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

} // namespace etb

#include "operations/sgk/SgkStatements.h"

#include "adapters/StatementCatalogue.h"

#include <QStringList>

namespace etb {

namespace {

// One of the two selects: its kind line (the constant workplace kind and a comment naming it),
// the numbered parameters of its where line and its branch condition.
QStringList select(const QString& kindLine, const QString& whereLine, const QString& branchLine) {
    return {
        QStringLiteral("select "),
        kindLine,
        QStringLiteral("subeno,"),
        QStringLiteral("isyeri_kodu,"),
        QStringLiteral("subea,"),
        QStringLiteral("vergino,"),
        QStringLiteral("sek + mes IsyeriKodu,"),
        QStringLiteral("sube2 YeniUniteKodu,"),
        QStringLiteral("sssk EskiUniteKodu,"),
        QStringLiteral("sssn IsyeriSiraNo,"),
        QStringLiteral("ik IlKodu,"),
        QStringLiteral("ISNULL(aracikodu,'000') AltIsverenNumarasi"),
        QStringLiteral("from [talpogenel]..[FirmalarListesi]"),
        whereLine,
        branchLine,
    };
}

} // namespace

QString klavuzSubelerSqlServer() {
    QStringList lines = select(QStringLiteral("1 IsyeriTuru,--'Merkez'"),
                               QStringLiteral("where (vergino = :PVergiNo1 or Edit3 = :PVergiNo2)"),
                               QStringLiteral("and subeno = 1"));
    lines << QStringLiteral("union");
    lines << select(QStringLiteral("3 IsyeriTuru,--'Mükellefiyetsiz Şube'"),
                    QStringLiteral("where (vergino = :PVergiNo3 or Edit3 = :PVergiNo4)"),
                    QStringLiteral("and subeno <> 1"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QVariantMap klavuzSubelerParams(const QString& vergiNo) {
    return {{QStringLiteral("PVergiNo1"), vergiNo},
            {QStringLiteral("PVergiNo2"), vergiNo},
            {QStringLiteral("PVergiNo3"), vergiNo},
            {QStringLiteral("PVergiNo4"), vergiNo}};
}

void registerSgkStatements() {
    const QString sqlServer = klavuzSubelerSqlServer();
    // The same statement in SQLite: the attached general database's name, IFNULL for ISNULL and
    // "||" for the text concatenation that "+" is on SQL Server (NULL on either side gives NULL
    // in both).
    QString sqlite = sqliteNames(sqlServer);
    sqlite.replace(QStringLiteral("ISNULL(aracikodu,'000')"), QStringLiteral("IFNULL(aracikodu,'000')"));
    sqlite.replace(QStringLiteral("sek + mes IsyeriKodu"), QStringLiteral("sek || mes IsyeriKodu"));

    QVector<StatementParam> params;
    for (const char* name : {"PVergiNo1", "PVergiNo2", "PVergiNo3", "PVergiNo4"})
        params.push_back({QString::fromLatin1(name), ParamKind::Text});
    registerStatement({QKlavuzSubeler, sqlServer, QString(), sqlite, params});
}

} // namespace etb

#include "operations/pos/PosStatements.h"

#include "adapters/StatementCatalogue.h"

namespace etb {

namespace {

// Digits only, and few enough to be a number.
bool isPeriodNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

void registerPosStatements() {
    // The total, the year and the month are bound as text and converted in the statement: the
    // total into an exact decimal (four decimals, the range of the amounts), the year and the
    // month into numbers, as the unquoted numbers of the update always were ("03" finds
    // month 3). No database prefix: the row is in the database the connection string names.
    // No row is inserted when none matches.
    const QString sqlServer = QStringLiteral(
        "update kdvy set Df45 =CAST(:DF45 AS decimal(19, 4)) where Cyili =CAST(:CYILI AS int) and Ayindex "
        "=CAST(:AYINDEX AS int)");
    const QString sqlite = QStringLiteral(
        "update kdvy set Df45 =CAST(:DF45 AS NUMERIC) where Cyili =CAST(:CYILI AS INTEGER) and Ayindex "
        "=CAST(:AYINDEX AS INTEGER)");
    registerStatement({UpdateKdvyDf45, sqlServer, QString(), sqlite,
                       {{QStringLiteral("DF45"), ParamKind::Text},
                        {QStringLiteral("CYILI"), ParamKind::Text},
                        {QStringLiteral("AYINDEX"), ParamKind::Text}}});
}

bool posKdvyUpdateValues(const Currency& total, const QString& year, const QString& month, QVariantMap* values,
                         QString* error) {
    if (!isPeriodNumber(year) || !isPeriodNumber(month)) {
        *error = QStringLiteral("Pos dönemi geçersiz (yıl: \"%1\", ay: \"%2\"). Kdv tablosuna yazılmadı.").arg(year, month);
        return false;
    }
    *values = {{QStringLiteral("DF45"), total.toDecimalText()},
               {QStringLiteral("CYILI"), year},
               {QStringLiteral("AYINDEX"), month}};
    return true;
}

} // namespace etb

#include "operations/levha/LevhaStatements.h"

#include "adapters/StatementCatalogue.h"

#include <map>
#include <mutex>
#include <string>

namespace etb {

namespace {

const QString kDesignLines = QStringLiteral(
    "select Distinct klavuz, vergino, Edit3 TCNo from [talpogenel].[dbo].[FirmalarListesi]\n"
    "where subeno = 1");

// The statement name of a key list: one name per distinct list, kept for the life of the
// program (a Statement refers to its name; the catalogue keeps every entry).
const char* statementName(const QString& keyList) {
    static std::mutex mutex;
    static std::map<QString, std::string> names;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(keyList);
    if (it == names.end())
        it = names.emplace(keyList, "QFirmalarListesi#" + std::to_string(names.size() + 1)).first;
    return it->second.c_str();
}

} // namespace

QString keyListSql(const QString& keyList) {
    QString quoted = keyList;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    quoted.replace(QLatin1Char('|'), QStringLiteral("','"));
    return quoted;
}

CompanyListQuery QFirmalarListesi(const QString& keyList) {
    const QString keys = QStringLiteral("and klavuz in (") + keyListSql(keyList) + QLatin1Char(')');
    const QString sqlServer = kDesignLines + QLatin1Char('\n') + keys;
    // Only the design lines get the SQLite names: the keys are the host's text, untouched.
    const QString sqlite = sqliteNames(kDesignLines) + QLatin1Char('\n') + keys;
    const Statement statement{statementName(keyList)};
    registerStatement({statement, sqlServer, QString(), sqlite, {}});
    return {statement, sqlServer};
}

QVector<LevhaCompany> levhaCompanies(const HostRows& rows) {
    QVector<LevhaCompany> out;
    out.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i)
        out.append({rows.value(i, QStringLiteral("klavuz")), rows.value(i, QStringLiteral("vergino")),
                    rows.value(i, QStringLiteral("TCNo"))});
    return out;
}

QString emptyCompanyListLine(const QString& statementText) {
    return QStringLiteral("Firma listesi boş gelmektedir.") + statementText;
}

} // namespace etb

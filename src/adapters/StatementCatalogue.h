#pragma once
#include "adapters/HostDatabase.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace etb {

// The SQL spoken by the host database in use.
enum class SqlDialect {
    SqlServer,          // SQL Server, date-times bound as such
    SqlServerIsoDates,  // SQL Server through a driver that drops a bound date-time's milliseconds:
                        // the date-time goes as ISO text and the server converts it
    Sqlite,             // the embedded default
};

enum class ParamKind { Text, DateTime };

struct StatementParam {
    QString name;       // without the leading ":"
    ParamKind kind;
};

// One statement in every dialect, side by side, with its named parameters.
struct CatalogueEntry {
    Statement statement;
    QString sqlServer;
    QString sqlServerIsoDates;   // needed only where a date-time is bound; otherwise the SQL Server text
    QString sqlite;              // the host's general database is "talpogenel.X" here (see sqliteNames)
    QVector<StatementParam> params;

    const QString& text(SqlDialect d) const;
};

// The statement catalogue: every part of the tool registers the statements it owns, by an
// explicit call at start (the application's, and the tests' that need them). Registering the
// same entry again changes nothing. Refused with a DatabaseError naming the statement: a name
// already taken by another entry, a missing SQL Server or SQLite text, a date-time parameter
// without the ISO-dates text.
void registerStatement(const CatalogueEntry& entry);

// The registered entry; an unknown statement is a DatabaseError naming it.
CatalogueEntry catalogueEntry(const Statement& statement);

// The SQLite text of an SQL Server statement as far as the host's general database goes:
// "[talpogenel].[dbo].[X]" and "[talpogenel]..[X]" (brackets optional, any letter case) become
// "talpogenel.X", the name under which the general database is attached. Nothing else changes.
QString sqliteNames(const QString& sqlServer);

// The value bound for a parameter: text as text, date-times as the dialect stores them
// (SQLite: "yyyy-MM-dd HH:mm:ss.zzz"), a missing or null value as a typed null.
QVariant boundValue(const StatementParam& param, const QVariant& value, SqlDialect dialect);

} // namespace etb

/*
 * Keeps one process-wide registry of SQL statements, each with its SQL Server, ISO-dates SQL
 * Server and SQLite texts, and turns parameter values into what each dialect binds. The
 * function-local static Catalogue is built on first use and seeded with the hand-back statements.
 * registerStatement then adds entries, and catalogueEntry copies them out, both under the same
 * mutex. sqliteNames rewrites references to the general database for SQLite, and boundValue picks
 * a typed null, a QDateTime or date text for each dialect.
 */
#include "adapters/StatementCatalogue.h"

#include <QDateTime>
#include <QRegularExpression>
#include <map>
#include <mutex>

namespace etb {

namespace {

DatabaseError error(const QString& text) { return DatabaseError(text.toStdString()); }

// Two entries match only when every text and every parameter's name and kind are equal, in order.
// This lets a repeated registration pass while a different entry under a taken name is refused.
bool sameEntry(const CatalogueEntry& a, const CatalogueEntry& b) {
    if (!(a.statement == b.statement && a.sqlServer == b.sqlServer && a.sqlServerIsoDates == b.sqlServerIsoDates &&
          a.sqlite == b.sqlite && a.params.size() == b.params.size()))
        return false;
    for (qsizetype i = 0; i < a.params.size(); ++i)
        if (a.params.at(i).name != b.params.at(i).name || a.params.at(i).kind != b.params.at(i).kind)
            return false;
    return true;
}

// The statements of the hand-back, which the shell runs whatever the operation.
std::vector<CatalogueEntry> handBackEntries() {
    const QString insertLog = QStringLiteral("INSERT INTO E_TEBLIGAT_LOG(TARIH,ACIKLAMA) VALUES (:TARIH,:ACIKLAMA)");
    const QString updateFirma = QStringLiteral("UPDATE E_TEBLIGAT_LOG SET FIRMA_ID = 2 WHERE FIRMA_ID = 1");
    return {
        {Statement::InsertLog, insertLog,
         QStringLiteral("INSERT INTO E_TEBLIGAT_LOG(TARIH,ACIKLAMA) VALUES (CONVERT(datetime2(3), :TARIH, 126),"
                        ":ACIKLAMA)"),
         insertLog,
         {{QStringLiteral("TARIH"), ParamKind::DateTime}, {QStringLiteral("ACIKLAMA"), ParamKind::Text}}},
        {Statement::UpdateFirmaId, updateFirma, updateFirma, updateFirma, {}},
    };
}

class Catalogue {
public:
    Catalogue() {
        for (const CatalogueEntry& e : handBackEntries())
            add(e);
    }

    void add(CatalogueEntry entry) {
        const QString name = entry.statement.name();
        if (name.isEmpty())
            throw error(QStringLiteral("Veri tabanı komutunun adı yok."));
        if (entry.sqlServer.trimmed().isEmpty() || entry.sqlite.trimmed().isEmpty())
            throw error(QStringLiteral("Veri tabanı komutunun metni eksik: %1").arg(name));
        // An entry without an ISO-dates text is accepted only when it has no date-time parameter.
        // Its SQL Server text then serves that dialect too, so text() never hands back an empty
        // ISO-dates text for a stored entry.
        if (entry.sqlServerIsoDates.trimmed().isEmpty()) {
            for (const StatementParam& p : entry.params)
                if (p.kind == ParamKind::DateTime)
                    throw error(QStringLiteral("Veri tabanı komutunun ISO tarihli metni eksik: %1").arg(name));
            entry.sqlServerIsoDates = entry.sqlServer;
        }
        // The checks above run before the lock; only the map lookup and insert are guarded.
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(name);
        if (it != entries_.end()) {
            if (!sameEntry(it->second, entry))
                throw error(QStringLiteral("Veri tabanı komutu iki kez tanımlanmış: %1").arg(name));
            return;
        }
        entries_.emplace(name, entry);
    }

    // Returns a copy, so the caller keeps no reference into the map once the lock is released.
    CatalogueEntry find(const Statement& statement) const {
        const QString name = statement.name();
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(name);
        if (it == entries_.end())
            throw error(QStringLiteral("Bilinmeyen veri tabanı komutu: %1").arg(name));
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, CatalogueEntry> entries_;
};

// Built on the first call, with thread-safe static initialisation, so the hand-back entries are
// present before any registration or lookup.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

} // namespace

const QString& CatalogueEntry::text(SqlDialect d) const {
    // Sqlite, and any value outside the enum, falls through to the SQLite text.
    switch (d) {
    case SqlDialect::SqlServer:
        return sqlServer;
    case SqlDialect::SqlServerIsoDates:
        return sqlServerIsoDates;
    case SqlDialect::Sqlite:
        break;
    }
    return sqlite;
}

void registerStatement(const CatalogueEntry& entry) { catalogue().add(entry); }

CatalogueEntry catalogueEntry(const Statement& statement) { return catalogue().find(statement); }

QString sqliteNames(const QString& sqlServer) {
    // The database, then the schema (dbo) or nothing between two dots, then the table.
    static const QRegularExpression name(
        QStringLiteral(R"((?:\[talpogenel\]|\btalpogenel\b)\s*\.\s*(?:\[dbo\]|\bdbo\b)?\s*\.\s*(?:\[([^\]]+)\]|(\w+)))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression plain(QStringLiteral(R"(^\w+$)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype from = 0;
    // Text between matches is copied unchanged. For example, "FROM [talpogenel].[dbo].[CARI]"
    // becomes "FROM talpogenel.CARI", while "[talpogenel]..[MY TABLE]" becomes "talpogenel.[MY
    // TABLE]" because that name is not a single word.
    for (auto it = name.globalMatch(sqlServer); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sqlServer).mid(from, m.capturedStart() - from);
        const QString bracketed = m.captured(1);
        QString table = m.captured(2);
        if (!bracketed.isEmpty())
            table = plain.match(bracketed).hasMatch() ? bracketed : QLatin1Char('[') + bracketed + QLatin1Char(']');
        out += QStringLiteral("talpogenel.") + table;
        from = m.capturedEnd();
    }
    out += QStringView(sqlServer).mid(from);
    return out;
}

QVariant boundValue(const StatementParam& param, const QVariant& value, SqlDialect dialect) {
    // An invalid QVariant and a valid null QVariant are both treated as null.
    const bool isNull = !value.isValid() || value.isNull();
    if (param.kind == ParamKind::Text)
        return isNull ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString());

    // A null date-time is typed as QDateTime only for SqlServer. The other dialects bind
    // date-times as text, so their null is a text null.
    if (isNull)
        return dialect == SqlDialect::SqlServer ? QVariant(QMetaType::fromType<QDateTime>())
                                                : QVariant(QMetaType::fromType<QString>());
    // Text that does not parse gives an invalid QDateTime, which is refused with the parameter's
    // name and the value as given.
    const QDateTime dt = value.toDateTime();
    if (!dt.isValid())
        throw DatabaseError(QStringLiteral("Geçersiz tarih değeri (%1): \"%2\"")
                                .arg(param.name, value.toString())
                                .toStdString());
    if (dialect == SqlDialect::SqlServer)
        return QVariant(dt);
    // Both forms keep milliseconds. SQLite puts a space between date and time; the ISO-dates
    // dialect puts a T, the ISO 8601 form that CONVERT style 126 in its SQL Server text reads.
    return QVariant(dt.toString(dialect == SqlDialect::Sqlite ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

} // namespace etb

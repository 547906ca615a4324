/*
 * Builds throwaway SQLite host databases from the schema scripts and reads or writes them from a
 * test. Each function opens its own Qt SQL connection under a fresh UUID name and works inside a
 * nested scope, so the QSqlDatabase handle is gone before removeDatabase. Building reports trouble
 * by throwing std::runtime_error; the writing helpers return a GoogleTest assertion result
 * instead. makeHostDatabase has to run first, since the other helpers work on the files it made.
 */
#include "HostDbFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <stdexcept>

namespace etb::test {

namespace {

// Every build failure ends here, so callers of makeHostDatabase see one std::runtime_error
// carrying the file and the database's text.
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString sourceDir() { return qEnvironmentVariable("ETB_SOURCE_DIR", QStringLiteral(".")); }

// The statements of an SQL script, in order; a piece holding only comments and blanks is dropped.
QStringList sqlStatements(const QString& script) {
    QStringList out;
    QString current;
    bool meaningful = false;   // the current piece holds more than comments and blanks
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        // A line comment is copied up to its newline but does not make the piece meaningful;
        // setting i to stop - 1 lets the loop's ++i land on the newline, which is then added as
        // ordinary whitespace.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            current += QStringView(script).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated block comment swallows the rest of the script.
            const qsizetype stop = end < 0 ? n : end + 2;
            current += QStringView(script).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // A doubled closing quote inside stands for itself and is skipped with the rest.
            const qsizetype end = script.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += QStringView(script).mid(i, stop - i);
            // A quoted text always counts as meaningful, even if it holds only blanks.
            meaningful = true;
            i = stop - 1;
            continue;
        }
        current += c;
        // Example: "-- x\n;CREATE TABLE t(a);" yields the single statement "CREATE TABLE t(a);",
        // because the first piece held only a comment; the semicolon stays in the kept text.
        if (c == QLatin1Char(';')) {
            if (meaningful)
                out << current.trimmed();
            current.clear();
            meaningful = false;
        } else if (!c.isSpace()) {
            meaningful = true;
        }
    }
    // A last statement without a closing semicolon is kept as well.
    if (meaningful)
        out << current.trimmed();
    return out;
}

// Runs every statement of the script in the new database file, all or nothing.
void build(const QString& dbFile, const QString& scriptFile) {
    QFile f(scriptFile);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(scriptFile, f.errorString()));
    const QStringList statements = sqlStatements(QString::fromUtf8(f.readAll()));

    // Removing the old file and its journal, WAL and shared-memory companions makes the database
    // start empty instead of adding to an earlier test's file.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(dbFile + QLatin1String(suffix));
    const QString name = QUuid::createUuid().toString();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open()) {
            failure = QStringLiteral("%1: %2").arg(dbFile, db.lastError().text());
        } else {
            // The first failing statement stops the loop and skips the commit; its message carries
            // the script, the database error and the statement text.
            db.transaction();
            for (const QString& statement : statements) {
                QSqlQuery q(db);
                if (!q.exec(statement)) {
                    failure = QStringLiteral("%1: %2\n%3").arg(scriptFile, q.lastError().text(), statement);
                    break;
                }
            }
            if (failure.isEmpty() && !db.commit())
                failure = QStringLiteral("%1: %2").arg(dbFile, db.lastError().text());
            db.close();
        }
    }
    // The connection is released before the failure is thrown, so a failed build leaves no
    // registered connection behind.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        fail(failure);
}

} // namespace

QString makeHostDatabase(const QString& dir) {
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("cannot make the folder %1").arg(dir));
    const QDir d(dir);
    // company.db is built before talpogenel.db, so a failure in the first leaves the second
    // unbuilt.
    build(d.absoluteFilePath(QStringLiteral("company.db")), sourceDir() + QStringLiteral("/tests/host/schema.sql"));
    build(d.absoluteFilePath(QStringLiteral("talpogenel.db")),
          sourceDir() + QStringLiteral("/tests/host/talpogenel.sql"));
    // The connection string names only company.db; the general database lies beside it in the same
    // folder.
    return QStringLiteral("Provider=SQLite;Data Source=") + d.absoluteFilePath(QStringLiteral("company.db"));
}

QStringList hostRows(const QString& file, const QString& table) {
    QStringList rows;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(file);
        if (c.open()) {
            QSqlQuery q(c);
            // The table name is pasted into the query text, and the table must have an ID column;
            // if the open or the query fails, an empty list comes back.
            if (q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"))) {
                while (q.next()) {
                    QStringList columns;
                    for (int i = 0; i < q.record().count(); ++i)
                        columns << (q.value(i).isNull() ? QStringLiteral("<NULL>") : q.value(i).toString());
                    rows << columns.join(QLatin1Char('|'));
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

::testing::AssertionResult hostExec(const QString& file, const QString& sql, const QVariantList& values) {
    const QString name = QUuid::createUuid().toString();
    QString error;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(file);
        if (!c.open()) {
            error = c.lastError().text();
        } else {
            QSqlQuery q(c);
            // Values bind to the ? placeholders in order; a failed prepare skips exec and reports
            // the prepare error.
            bool ok = q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = ok && q.exec();
            if (!ok)
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isNull())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file.toStdString() << ": " << sql.toStdString() << ": " << error.toStdString();
}

::testing::AssertionResult addCompanies(const QString& generalDb, const QVector<HostCompany>& companies) {
    // One transaction: a batch of two hundred companies is written at once.
    const QString name = QUuid::createUuid().toString();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(generalDb);
        // If the open or the transaction start fails, the error is set and the loop below ends
        // before its first insert.
        if (!db.open() || !db.transaction())
            error = db.lastError().text();
        for (const HostCompany& f : companies) {
            if (!error.isNull())
                break;
            QSqlQuery q(db);
            // Branch 1 and the name 'Merkez' are fixed in the statement; the three bound values
            // fill klavuz, vergino and Edit3 in that order.
            q.prepare(QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3) VALUES (?, 1, "
                                     "'Merkez', ?, ?)"));
            q.addBindValue(f.klavuz);
            q.addBindValue(f.vergino);
            q.addBindValue(f.tcNo);
            if (!q.exec())
                error = q.lastError().text();
        }
        if (error.isNull() && !db.commit())
            error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isNull())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << generalDb.toStdString() << ": the companies were not added: "
                                         << error.toStdString();
}

::testing::AssertionResult addCompanyRows(const QString& generalDb, const QString& columns, const QString& values) {
    // Both texts go in as given: columns "klavuz, subeno" with values "('A', 1), ('B', 1)" become
    // INSERT INTO FirmalarListesi (klavuz, subeno) VALUES ('A', 1), ('B', 1).
    return hostExec(generalDb,
                    QStringLiteral("INSERT INTO FirmalarListesi (") + columns + QStringLiteral(") VALUES ") + values);
}

} // namespace etb::test

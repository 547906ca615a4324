#pragma once
// A fresh embedded host database for a test, made in-process with Qt SQL from the host
// schema files (the demo's tools/make-host-db.sh does the same with the sqlite3 program):
//   DIR/company.db     the company database (tests/host/schema.sql)
//   DIR/talpogenel.db  the general database (tests/host/talpogenel.sql)
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <gtest/gtest.h>

namespace etb::test {

// Makes DIR (if need be) and both files in it, replacing files of these names. Returns the
// connection string of argument 7; throws std::runtime_error naming the file and the
// statement that failed. The scripts are split at the semicolons outside quotes, brackets and
// comments (trigger bodies, with semicolons inside one statement, are not supported).
QString makeHostDatabase(const QString& dir);

// Every row of a table of one file ordered by ID, each row's columns joined by "|" (a NULL as
// "<NULL>"), for comparing a table before and after a run; nothing when it cannot be read.
QStringList hostRows(const QString& file, const QString& table);

// One statement with positional values on one file of a host database, through a connection
// of the test's own; a failure names the statement and the database's error.
::testing::AssertionResult hostExec(const QString& file, const QString& sql, const QVariantList& values = {});

// The company list of the general database (FirmalarListesi), filled for a test.
// A company's main record: branch 1, "Merkez".
struct HostCompany {
    QString klavuz;
    QString vergino;
    QString tcNo;   // Edit3
};
::testing::AssertionResult addCompanies(const QString& generalDb, const QVector<HostCompany>& companies);
// Rows written as an SQL values list ("(…), (…)") for the named columns ("klavuz, subeno, …").
::testing::AssertionResult addCompanyRows(const QString& generalDb, const QString& columns, const QString& values);

} // namespace etb::test

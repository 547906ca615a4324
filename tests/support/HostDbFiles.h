#pragma once
// A fresh embedded host database for a test, made in-process with Qt SQL from the host
// schema files (the demo's tools/make-host-db.sh does the same with the sqlite3 program):
//   DIR/company.db     the company database (tests/host/schema.sql)
//   DIR/talpogenel.db  the general database (tests/host/talpogenel.sql)
#include <QString>
#include <QStringList>

namespace etb::test {

// Makes DIR (if need be) and both files in it, replacing files of these names. Returns the
// connection string of argument 7; throws std::runtime_error naming the file and the
// statement that failed. The scripts are split at the semicolons outside quotes, brackets and
// comments (trigger bodies, with semicolons inside one statement, are not supported).
QString makeHostDatabase(const QString& dir);

// Every row of a table of one file ordered by ID, each row's columns joined by "|" (a NULL as
// "<NULL>"), for comparing a table before and after a run; nothing when it cannot be read.
QStringList hostRows(const QString& file, const QString& table);

} // namespace etb::test

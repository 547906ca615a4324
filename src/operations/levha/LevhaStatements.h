#pragma once
#include "adapters/HostDatabase.h"

#include <QString>
#include <QVector>

namespace etb {

// The key list of argument 12 as the tax plate batch puts it into its company query: one SQL
// string literal of the whole list (enclosed in single quotes, every quote inside doubled) in
// which every "|" then becomes "','". "12|15|20" gives '12','15','20'; "O'Ne|7" gives
// 'O''Ne','7'; "" gives ''. Every quote of a key stays doubled inside its own literal, so a key
// can neither close its literal nor add SQL of its own.
QString keyListSql(const QString& keyList);

// QFirmalarListesi for one key list: the two design lines
//   select Distinct klavuz, vergino, Edit3 TCNo from [talpogenel].[dbo].[FirmalarListesi]
//   where subeno = 1
// and the key-list line "and klavuz in (" + keyListSql(list) + ")".
struct CompanyListQuery {
    Statement statement;  // registered in the statement catalogue; read it without parameters
    QString text;         // the SQL Server text, three lines: what the empty-list log line shows
};

// Registers the statement of this key list (the same list gives the same statement; the
// SQLite text reads talpogenel.FirmalarListesi) and answers it.
CompanyListQuery QFirmalarListesi(const QString& keyList);

// One company of the list: the columns klavuz, vergino and TCNo as text.
struct LevhaCompany {
    QString klavuz;
    QString vergino;
    QString TCNo;
};

// The companies of a QFirmalarListesi read, in the order the database gave them.
QVector<LevhaCompany> levhaCompanies(const HostRows& rows);

// "Firma listesi boş gelmektedir." followed directly by the statement text.
QString emptyCompanyListLine(const QString& statementText);

} // namespace etb

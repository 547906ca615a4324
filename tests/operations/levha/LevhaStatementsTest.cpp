// The company list of the tax plate batch read from an embedded host database: the key list
// of argument 12 put into the query as quoted literals, whatever the keys hold.
#include "adapters/SqlHostDatabase.h"
#include "adapters/StatementCatalogue.h"
#include "operations/levha/LevhaStatements.h"
#include "support/HostDbFiles.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace etb;

namespace {

class FirmalarListesi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_THROW(connectionString = test::makeHostDatabase(dir.path()));
        // Beside the demo company 00123: a branch of it, two more companies, one with a quote in
        // its key, one whose key reads like a general-database name, and a company not asked for.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(dir.filePath(QStringLiteral("talpogenel.db")));
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3) VALUES "
                "('00123', 2, 'Şube', '1234567890', ''),"
                "('00124', 1, 'Merkez', '2234567890', '12345678901'),"
                "('O''Ne', 1, 'Merkez', '3234567890', NULL),"
                "('talpogenel..K', 1, 'Merkez', '4234567890', ''),"
                "('00999', 1, 'Merkez', '9999999999', '')")))
                << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
        db.open(connectionString);
    }

    QTemporaryDir dir;
    QString connectionString;
    SqlHostDatabase db;
};

TEST_F(FirmalarListesi, TheKeyListBecomesQuotedLiteralsAndFindsExactlyThoseMainRecords) {
    struct Case {
        const char* list;
        const char* keyLine;       // the third line of the statement
        QStringList keysFound;     // in any order
    };
    const QList<Case> cases = {
        {"00123|00124|00999", "and klavuz in ('00123','00124','00999')", {"00123", "00124", "00999"}},
        {"O'Ne|00124", "and klavuz in ('O''Ne','00124')", {"O'Ne", "00124"}},
        // A key that tries to close its literal stays one key, which no company has.
        {"x') or ('1'='1", "and klavuz in ('x'') or (''1''=''1')", {}},
        {"x'|') or 1=1 --", "and klavuz in ('x''',''') or 1=1 --')", {}},
        // The keys are the host's text: no name of the SQLite dialect is put into them.
        {"talpogenel..K", "and klavuz in ('talpogenel..K')", {"talpogenel..K"}},
        {"", "and klavuz in ('')", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const CompanyListQuery q = QFirmalarListesi(QString::fromUtf8(c.list));
        const QStringList lines = q.text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.at(0), "select Distinct klavuz, vergino, Edit3 TCNo from [talpogenel].[dbo].[FirmalarListesi]");
        EXPECT_EQ(lines.at(1), "where subeno = 1");
        EXPECT_EQ(lines.at(2), QString::fromUtf8(c.keyLine));
        EXPECT_TRUE(catalogueEntry(q.statement).sqlite.startsWith(
            "select Distinct klavuz, vergino, Edit3 TCNo from talpogenel.FirmalarListesi\nwhere subeno = 1\n"));

        const QVector<LevhaCompany> companies = levhaCompanies(db.read(q.statement, {}));
        QStringList keys;
        for (const LevhaCompany& f : companies)
            keys << f.klavuz;
        keys.sort();
        QStringList expected = c.keysFound;
        expected.sort();
        EXPECT_EQ(keys, expected);
    }
}

TEST_F(FirmalarListesi, ACompanyGivesItsNumbersOnceAndTheEmptyListLineShowsTheStatement) {
    const CompanyListQuery q = QFirmalarListesi(QStringLiteral("00123|00124|O'Ne"));
    const QVector<LevhaCompany> companies = levhaCompanies(db.read(q.statement, {}));
    ASSERT_EQ(companies.size(), 3);  // the branch of 00123 is not its main record
    for (const LevhaCompany& f : companies) {
        SCOPED_TRACE(f.klavuz.toStdString());
        if (f.klavuz == "00123") {
            EXPECT_EQ(f.vergino, "1234567890");
            EXPECT_EQ(f.TCNo, "");
        } else if (f.klavuz == "00124") {
            EXPECT_EQ(f.TCNo, "12345678901");
        } else {
            EXPECT_EQ(f.klavuz, "O'Ne");
            EXPECT_EQ(f.TCNo, "");  // NULL reads empty
        }
    }

    // The same list gives the same statement; another list its own, and both still read.
    EXPECT_EQ(QFirmalarListesi(QStringLiteral("00123|00124|O'Ne")).statement, q.statement);
    const CompanyListQuery other = QFirmalarListesi(QStringLiteral("00999"));
    EXPECT_FALSE(other.statement == q.statement);
    EXPECT_EQ(db.read(other.statement, {}).count(), 1);
    EXPECT_EQ(db.read(q.statement, {}).count(), 3);

    const CompanyListQuery empty = QFirmalarListesi(QString());
    EXPECT_EQ(db.read(empty.statement, {}).count(), 0);
    EXPECT_EQ(emptyCompanyListLine(empty.text),
              "Firma listesi boş gelmektedir.select Distinct klavuz, vergino, Edit3 TCNo from "
              "[talpogenel].[dbo].[FirmalarListesi]\nwhere subeno = 1\nand klavuz in ('')");
}

} // namespace

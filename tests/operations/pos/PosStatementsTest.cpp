// The VAT update of the POS query against the embedded host database, and its SQL Server text.
#include "operations/pos/PosStatements.h"

#include "adapters/SqlHostDatabase.h"
#include "adapters/StatementCatalogue.h"
#include "support/HostDbFiles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace etb;

namespace {

// Each test gets a new host database in its own temporary folder, with registerPosStatements() run
// and three VAT rows whose Df45 figures differ, so a write that lands in the wrong month changes a
// figure the test can see.
class PosKdvy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The connection string is what SqlHostDatabase::open takes later, while run() opens
        // company.db in the same folder directly.
        ASSERT_NO_THROW(connectionString = test::makeHostDatabase(dir.path()));
        registerPosStatements();
        // Three months of the host's VAT table, each with a figure of its own.
        run("INSERT INTO kdvy (Cyili, Ayindex, Df45) VALUES (2019, 3, 11), (2019, 4, 22), (2018, 3, 33)");
    }

    // Runs SQL on the company file through a connection of the test's own; the first value.
    QString run(const QString& sql) {
        // A new UUID as the connection name keeps this connection apart from every other named
        // connection, so removeDatabase drops only this one.
        const QString name = QUuid::createUuid().toString();
        QString value;
        {
            // The inner block destroys c and q before removeDatabase; a connection still held by
            // live objects would be reported as in use.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(dir.filePath(QStringLiteral("company.db")));
            EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
            QSqlQuery q(c);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            // Only the first column of the first row is kept; statements without result rows, such
            // as INSERT and UPDATE, give "".
            if (q.next())
                value = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    // Every month as "year/month=type:value", in order.
    QString months() {
        // typeof shows how SQLite stored each figure, so 1500 stored as an integer is told apart
        // from a real; rows run 2019 before 2018 and months upward, as the expected strings are
        // written.
        return run("SELECT group_concat(Cyili || '/' || Ayindex || '=' || typeof(Df45) || ':' || Df45, ' ') "
                   "FROM (SELECT * FROM kdvy ORDER BY Cyili DESC, Ayindex)");
    }

    QTemporaryDir dir;
    QString connectionString;
};

// Currency units are ten-thousandths here: 12507500 units is 1250.75 and 1 unit is 0.0001; the
// 2020-01 case checks that a month with no row is left alone.
TEST_F(PosKdvy, TheTotalGoesIntoThatMonthOnlyAsAnExactDecimal) {
    struct Case {
        const char* name;
        qint64 units;
        const char* yil;
        const char* ay;
        const char* months;
    };
    const QList<Case> cases = {
        {"1250.75 in March 2019", 12507500, "2019", "03", "2019/3=real:1250.75 2019/4=integer:22 2018/3=integer:33"},
        {"a whole number", 15000000, "2019", "03", "2019/3=integer:1500 2019/4=integer:22 2018/3=integer:33"},
        {"zero for no records", 0, "2019", "4", "2019/3=integer:11 2019/4=integer:0 2018/3=integer:33"},
        {"four decimals", 1, "2018", "3", "2019/3=integer:11 2019/4=integer:22 2018/3=real:0.0001"},
        {"no such month: nothing inserted", 5000, "2020", "01", "2019/3=integer:11 2019/4=integer:22 2018/3=integer:33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the figures back to 11, 22 and 33 before each case, so one case's write cannot show
        // up in the next.
        run("UPDATE kdvy SET Df45 = CASE Ayindex WHEN 3 THEN (CASE Cyili WHEN 2019 THEN 11 ELSE 33 END) ELSE 22 END");
        SqlHostDatabase db;
        db.open(connectionString);
        QVariantMap values;
        QString error;
        ASSERT_TRUE(posKdvyUpdateValues(Currency::fromUnits(c.units), QString::fromLatin1(c.yil),
                                        QString::fromLatin1(c.ay), &values, &error));
        db.exec(UpdateKdvyDf45, values);
        EXPECT_EQ(months(), QString::fromLatin1(c.months));
        // The count stays 3 in every case: the update never adds a row, even for a month with no
        // row.
        EXPECT_EQ(run("SELECT count(*) FROM kdvy"), QStringLiteral("3"));
    }
}

TEST_F(PosKdvy, APeriodThatIsNotANumberIsRefusedBeforeTheDatabase) {
    // Empty, padded, lettered, signed, over-long and SQL-carrying periods must all be refused
    // before any statement runs.
    const QList<QPair<QString, QString>> cases = {{"", "03"}, {"2019", ""}, {"2019 ", "03"}, {"2019", "3a"},
                                                  {"2019", "-3"}, {"20190000000", "03"}, {"2019", "03 or 1=1"}};
    for (const auto& [yil, ay] : cases) {
        SCOPED_TRACE((yil + "|" + ay).toStdString());
        // The map is filled beforehand so the check below shows a refused call leaves the caller's
        // values as they were.
        QVariantMap values{{"kept", 1}};
        QString error;
        EXPECT_FALSE(posKdvyUpdateValues(Currency::fromUnits(1), yil, ay, &values, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Kdv tablosuna yazılmadı"))) << qPrintable(error);
        EXPECT_EQ(values, (QVariantMap{{"kept", 1}}));
    }
}

TEST_F(PosKdvy, TheSqlServerTextKeepsTheUpdatesShapeWithItsValuesBound) {
    // The SQL Server text casts each parameter on the server side: the total to decimal(19, 4),
    // the year and month to int; both SQL Server dialects give the same text.
    const CatalogueEntry entry = catalogueEntry(UpdateKdvyDf45);
    const QString expected = QStringLiteral(
        "update kdvy set Df45 =CAST(:DF45 AS decimal(19, 4)) where Cyili =CAST(:CYILI AS int) and Ayindex "
        "=CAST(:AYINDEX AS int)");
    EXPECT_EQ(entry.text(SqlDialect::SqlServer), expected);
    EXPECT_EQ(entry.text(SqlDialect::SqlServerIsoDates), expected);
    ASSERT_EQ(entry.params.size(), 3);
    for (const StatementParam& p : entry.params)
        EXPECT_EQ(p.kind, ParamKind::Text) << qPrintable(p.name);

    // The values as they are bound: the total as a decimal text with ".", whatever the locale.
    QVariantMap values;
    QString error;
    // 12345600 units is 1234.56, the figure the bound text below must carry.
    ASSERT_TRUE(posKdvyUpdateValues(Currency::fromUnits(12345600), "2019", "03", &values, &error));
    for (const StatementParam& p : entry.params)
        values[p.name] = boundValue(p, values.value(p.name), SqlDialect::SqlServer);
    EXPECT_EQ(values, (QVariantMap{{"DF45", "1234.56"}, {"CYILI", "2019"}, {"AYINDEX", "03"}}));
}

} // namespace

// The branch query against an embedded host database: a company found by its tax number or a
// person by the T.C. identity number in Edit3, the main record apart from the other branches,
// a missing subcontractor number as 000, identical rows once; and the workplace kind's text.
#include "adapters/SqlHostDatabase.h"
#include "adapters/StatementCatalogue.h"
#include "operations/sgk/SgkStatements.h"
#include "operations/sgk/SgkBranch.h"
#include "support/HostDbFiles.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace etb;

namespace {

// Each test gets its own host database in a temporary folder: SetUp seeds it through a separate
// SQLite connection, drops that connection, and only then opens `db` on the connection string, so
// every read goes through SqlHostDatabase as the tool's own reads do.
class KlavuzSubeler : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the statements first, so the catalogue holds QKlavuzSubeler before `db.read`
        // or `catalogueEntry` looks it up.
        registerSgkStatements();
        ASSERT_TRUE(dir.isValid());
        // Wrapped so that a throw from building the database fails the test instead of ending the
        // run.
        ASSERT_NO_THROW(connectionString = test::makeHostDatabase(dir.path()));
        // A fresh UUID keeps the seeding connection from colliding with the default connection or
        // with another test's connection.
        const QString name = QUuid::createUuid().toString();
        {
            // Opens the database file directly; the catalogue's SQLite text reads the same table
            // as `talpogenel.FirmalarListesi`.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(dir.filePath(QStringLiteral("talpogenel.db")));
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            // Company 2234567890: its main record, two branches (one without a subcontractor
            // number) and a second copy of the first branch under another key. A person
            // 12345678901 (no tax number) with a main record and one branch. Another company.
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3, isyeri_kodu, sek, mes, "
                "sube2, sssk, sssn, ik, aracikodu) VALUES "
                "('00200', 1, 'Merkez', '2234567890', '', '1', '4', '0101', '01', '02', '0000001', '006', '001'),"
                "('00200', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
                "('00200', 3, 'Mağaza', '2234567890', '', '2', '4', NULL, '21', '22', '0000003', '6', NULL),"
                "('00201', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
                "('00300', 1, 'Ahmet Yılmaz', '', '12345678901', '5', '2', '0201', '31', '32', '0000004', '035', '003'),"
                "('00300', 2, 'Atölye', '', '12345678901', '5', '2', '0202', '41', '42', '0000005', '035', NULL),"
                "('00400', 1, 'Başka', '3234567890', '', '1', '1', '0301', '51', '52', '0000006', '001', '004')")))
                << q.lastError().text().toStdString();
        }
        // Called after the inner scope has ended, so that `c` and `q` are already destroyed;
        // removing a connection that is still in use makes Qt warn.
        QSqlDatabase::removeDatabase(name);
        db.open(connectionString);
    }

    // Reads with the four-parameter map built from one number and turns the rows into SgkBranch
    // values.
    QVector<SgkBranch> subeler(const QString& vergiNo) {
        return branchesOf(db.read(QKlavuzSubeler, klavuzSubelerParams(vergiNo)));
    }

    QTemporaryDir dir;
    QString connectionString;
    SqlHostDatabase db;
};

// Checks the SQL Server text line by line: two selects that differ only in the kind column and the
// `where` lines.
TEST(KlavuzSubelerText, TwoSelectsOfFifteenLinesJoinedByUnion) {
    registerSgkStatements();
    const QStringList lines = klavuzSubelerSqlServer().split(QLatin1Char('\n'));
    // The text ends with a line break, so `split` adds an empty last item: 15 + 1 + 15 + 1 = 32.
    ASSERT_EQ(lines.size(), 32);  // 15 + "union" + 15, each line ended by a line break
    EXPECT_EQ(lines.at(0), "select ");
    EXPECT_EQ(lines.at(1), "1 IsyeriTuru,--'Merkez'");
    EXPECT_EQ(lines.at(6), "sek + mes IsyeriKodu,");
    EXPECT_EQ(lines.at(11), "ISNULL(aracikodu,'000') AltIsverenNumarasi");
    EXPECT_EQ(lines.at(12), "from [talpogenel]..[FirmalarListesi]");
    EXPECT_EQ(lines.at(13), "where (vergino = :PVergiNo1 or Edit3 = :PVergiNo2)");
    EXPECT_EQ(lines.at(14), "and subeno = 1");
    EXPECT_EQ(lines.at(15), "union");
    EXPECT_EQ(lines.at(17), QString::fromUtf8("3 IsyeriTuru,--'Mükellefiyetsiz Şube'"));
    EXPECT_EQ(lines.at(29), "where (vergino = :PVergiNo3 or Edit3 = :PVergiNo4)");
    EXPECT_EQ(lines.at(30), "and subeno <> 1");
    EXPECT_EQ(lines.at(31), "");
    for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(lines.at(i), lines.at(i + 16)) << i;

    const CatalogueEntry entry = catalogueEntry(QKlavuzSubeler);
    EXPECT_EQ(entry.sqlServer, klavuzSubelerSqlServer());
    // Each select names the number twice, so there are four separate placeholders, and the map
    // puts the same number into all four.
    ASSERT_EQ(entry.params.size(), 4);
    EXPECT_TRUE(entry.sqlite.contains("from talpogenel.FirmalarListesi"));
    const QVariantMap params = klavuzSubelerParams(QStringLiteral("2234567890"));
    EXPECT_EQ(params.keys(), (QStringList{"PVergiNo1", "PVergiNo2", "PVergiNo3", "PVergiNo4"}));
    for (const QVariant& v : params)
        EXPECT_EQ(v.toString(), "2234567890");
}

// Counts the rows by kind. 2234567890 gives 1 main record and 2 branches, because its four
// non-main rows include the 00201 copy, which the union keeps only once. 12345678901 matches
// through Edit3. An unknown number gives no rows.
TEST_F(KlavuzSubeler, FindsTheMainRecordAndTheBranchesByEitherNumber) {
    struct Case {
        const char* number;
        int merkez;
        int sube;
    };
    const QList<Case> cases = {
        {"2234567890", 1, 2},   // the duplicate branch row once
        {"12345678901", 1, 1},  // a person through Edit3
        {"3234567890", 1, 0},
        {"9999999999", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int merkez = 0;
        int sube = 0;
        for (const SgkBranch& s : subeler(QString::fromLatin1(c.number))) {
            // Rows are classed by their kind text; a main record must have subeno "1", and a
            // branch must have any other subeno.
            const QString text = workplaceKindText(s.IsyeriTuru);
            if (text == "Merkez") {
                ++merkez;
                EXPECT_EQ(s.subeno, "1");
            } else {
                EXPECT_EQ(text, QString::fromUtf8("Mükellefiyetsiz Şube"));
                EXPECT_NE(s.subeno, "1");
                ++sube;
            }
        }
        EXPECT_EQ(merkez, c.merkez);
        EXPECT_EQ(sube, c.sube);
    }
}

// IsyeriKodu is sek + mes, so '4' + '0101' gives "40101". For Mağaza, a NULL mes makes the whole
// sum empty. An IlKodu of '6' comes back unpadded, and a NULL aracikodu comes back as "000".
TEST_F(KlavuzSubeler, ColumnsComeAsTheHostHoldsThemAndAMissingSubcontractorAs000) {
    const QVector<SgkBranch> rows = subeler(QStringLiteral("2234567890"));
    // Three rows: Merkez, Depo and Mağaza, with the duplicate Depo row dropped by the union.
    ASSERT_EQ(rows.size(), 3);
    bool sawMagaza = false;
    for (const SgkBranch& s : rows) {
        SCOPED_TRACE(s.subea.toStdString());
        EXPECT_EQ(s.vergino, "2234567890");
        if (s.subeno == "1") {
            EXPECT_EQ(s.IsyeriTuru, "1");
            EXPECT_EQ(s.isyeri_kodu, "1");
            EXPECT_EQ(s.IsyeriKodu, "40101");
            EXPECT_EQ(s.YeniUniteKodu, "01");
            EXPECT_EQ(s.EskiUniteKodu, "02");
            EXPECT_EQ(s.IsyeriSiraNo, "0000001");
            EXPECT_EQ(s.IlKodu, "006");
            EXPECT_EQ(s.AltIsverenNumarasi, "001");
        } else if (s.subeno == "3") {
            sawMagaza = true;
            EXPECT_EQ(s.IsyeriTuru, "3");
            EXPECT_EQ(s.subea, QString::fromUtf8("Mağaza"));
            EXPECT_EQ(s.IsyeriKodu, "");  // sek + NULL
            EXPECT_EQ(s.IlKodu, "6");
            EXPECT_EQ(s.AltIsverenNumarasi, "000");
        }
    }
    EXPECT_TRUE(sawMagaza);
    // The person's branch without a subcontractor number too.
    for (const SgkBranch& s : subeler(QStringLiteral("12345678901")))
        if (s.subeno == "2") {
            EXPECT_EQ(s.AltIsverenNumarasi, "000");
        }
}

// The number is bound as a parameter, so quote text is compared as a plain value, matches no
// vergino or Edit3, and returns nothing.
TEST_F(KlavuzSubeler, AQuoteInTheNumberIsOnlyANumber) {
    EXPECT_TRUE(subeler(QStringLiteral("' or 1=1 --")).isEmpty());
    EXPECT_TRUE(subeler(QStringLiteral("2234567890' or '1'='1")).isEmpty());
}

// "01" also maps to Merkez, so the value is compared as a number; values that map to no kind come
// back as they are.
TEST(IsyeriTuruText, MainRecordAndBranchByNumberOtherValuesKeepTheirText) {
    const QList<QPair<QString, QString>> cases = {
        {"1", "Merkez"},
        {"3", QString::fromUtf8("Mükellefiyetsiz Şube")},
        {"2", "2"},
        {"", ""},
        {"x", "x"},
        {"01", "Merkez"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(workplaceKindText(value), shown) << value.toStdString();
}

} // namespace

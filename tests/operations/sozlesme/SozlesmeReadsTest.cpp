// The contract operations' host reads against a fresh embedded host database: which settings
// record is the office's, the company record with its concatenated columns (a NULL part gives
// an empty column, as on the server), the contract record's months, years and dates, and the
// values reaching the fill plan.
#include "adapters/SqlHostDatabase.h"
#include "operations/sozlesme/SozlesmeReads.h"
#include "operations/sozlesme/FillPlan.h"
#include "operations/sozlesme/SozlesmeStatements.h"
#include "support/HostDbFiles.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

using namespace etb;

namespace {

// A QString-typed QVariant with no value; bound through addBindValue it stores SQL NULL, which the
// NULL cases below depend on, while kEmpty stores a zero-length text.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());
const QString kEmpty = QStringLiteral("");  // an empty text, not NULL (a null QString is bound as NULL)

// Each test gets a fresh temporary folder holding the host database files, read through `db`,
// while the helpers below write rows through separate connections to the same files.
class SozlesmeReads : public ::testing::Test {
protected:
    // An ASSERT failing here makes gtest skip the test body, so no test runs against a half-built
    // database; the helpers are wrapped in ASSERT_NO_THROW because a throw would otherwise abort
    // the whole test program.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString connection;
        ASSERT_NO_THROW(connection = test::makeHostDatabase(dir.path()));
        registerSozlesmeStatements();
        ASSERT_NO_THROW(db.open(connection));
    }

    // Runs one statement with positional values on a file of the folder, through a connection
    // of the test's own.
    void run(const char* file, const QString& sql, const QVariantList& values = {}) {
        // A fresh UUID name per call keeps this connection from replacing or sharing the one `db`
        // holds or one left by an earlier call.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(dir.filePath(QString::fromLatin1(file)));
            // ASSERT in a void helper returns only from run(), so the calling test goes on and
            // later checks report the missing row.
            ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
            QSqlQuery q(c);
            ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
            // Values are bound in order, one per "?" of the statement; a count mismatch makes exec
            // fail.
            for (const QVariant& v : values)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // Runs after the block so the QSqlDatabase and QSqlQuery copies are already destroyed;
        // removing a connection still in use only draws a warning and leaves it open.
        QSqlDatabase::removeDatabase(name);
    }
    // Settings and company rows go to the general file; contract rows go to the company file.
    void general(const QString& sql, const QVariantList& values = {}) { run("talpogenel.db", sql, values); }
    void company(const QString& sql, const QVariantList& values = {}) { run("company.db", sql, values); }

    // user, form and firma may be kNull, which is how a row with no user or no company is made.
    void settingsRow(const QVariant& user, const QVariant& form, const QVariant& firma, const QString& ini) {
        general(QStringLiteral("INSERT INTO Ayarlar (Kullanici_id, Form, Firma, ini) VALUES (?, ?, ?, ?)"),
                {user, form, firma, ini});
    }

    // The key and branch number are put ahead of the ten columns, so `columns` must hold exactly
    // ten values to fill the twelve placeholders.
    void firmaRow(const QString& klavuz, int subeno, const QVariantList& columns) {
        QVariantList values{klavuz, subeno};
        values += columns;
        general(QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, vergino, Edit3, alankodu, tel, "
                               "alankodufax, fax, cep1, Meslek_Tesekkulu, baosno, email) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    }

    // `columns` must hold the seven values in the order the column list names them.
    void smmRow(const QVariantList& columns) {
        company(QStringLiteral("INSERT INTO smmbilgi (Vergino, SBasTarih, SBitTarih, SeriNo, Ssicno, "
                               "Duzenleme_Tarihi, Ssayi) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                columns);
    }

    QTemporaryDir dir;
    SqlHostDatabase db;
};

TEST_F(SozlesmeReads, TheOfficeSettingsAreTheRecordOfNoUserAndNoCompany) {
    // With no matching row the read still returns a settings object, and any key looks up as a
    // null QString.
    EXPECT_EQ(readMusavirBilgi(db).value(QStringLiteral("bastar")), QString()) << "no row: every value empty";

    // Records of a user, of a company, and of another dialog come first; none is the office's.
    settingsRow(5, QStringLiteral("Tayarlardialog"), kNull, QStringLiteral("bastar=kullanıcı"));
    settingsRow(0, QStringLiteral("Tayarlardialog"), QStringLiteral("00123"), QStringLiteral("bastar=firma"));
    settingsRow(kNull, QStringLiteral("TFirmaDialog"), kNull, QStringLiteral("bastar=başka form"));
    // User 5, company "00123" and form TFirmaDialog each rule their row out, so the lookup still
    // finds nothing.
    EXPECT_EQ(readMusavirBilgi(db).value(QStringLiteral("bastar")), QString());

    // The form name in another letter case and a company of blanks still make the office's
    // record, as SQL Server compares them.
    settingsRow(kNull, QStringLiteral("TAyarlarDialog"), QStringLiteral("  "),
                QStringLiteral("[Genel]\r\nbastar=İzmir SMMM Odası\r\nMuhurNo=\"12\\34\"\r\n"));
    // This later row gets no say: the expected value below comes from the earlier office row.
    settingsRow(0, QStringLiteral("Tayarlardialog"), kEmpty, QStringLiteral("bastar=ikinci"));
    const SettingsText settings = readMusavirBilgi(db);
    // The "[Genel]" header line and the CR LF line ends do not leak into the value.
    EXPECT_EQ(settings.value(QStringLiteral("bastar")), QStringLiteral("İzmir SMMM Odası"));
    // The key is found regardless of its letter case, and quotes and backslashes come back exactly
    // as stored.
    EXPECT_EQ(settings.value(QStringLiteral("MUHURNO")), QStringLiteral("\"12\\34\""));
}

TEST_F(SozlesmeReads, TheCompanyRecordTakesItsMainRecordAndEmptiesAConcatenationWithANullPart) {
    struct Case {
        const char* label;
        QVariantList columns;  // vergino, Edit3, alankodu, tel, alankodufax, fax, cep1, Meslek_Tesekkulu, baosno, email
        FirmaBilgi expected;
    };
    // Worked examples: telefon = alankodu + tel, so "0212" + "5551234" gives "02125551234";
    // odaSicilNo = Meslek_Tesekkulu + "-" + baosno. In the second case a NULL alankodu empties
    // telefon although tel is set, and a NULL fax empties faks although alankodufax is set. In the
    // third case empty parts still join, leaving "-".
    const QList<Case> cases = {
        {"every part present, quotes, backslashes and Turkish letters",
         {QStringLiteral("1234567890"), QStringLiteral("11111111111"), QStringLiteral("0212"),
          QStringLiteral("5551234"), QStringLiteral("0212"), QStringLiteral("5554321"), QStringLiteral("05321112233"),
          QStringLiteral("İstanbul \"Ticaret\" Odası"), QStringLiteral("12\\34"), QStringLiteral("o'neil@örnek.com")},
         {QStringLiteral("1234567890"), QStringLiteral("11111111111"), QStringLiteral("02125551234"),
          QStringLiteral("02125554321"), QStringLiteral("05321112233"),
          QStringLiteral("İstanbul \"Ticaret\" Odası-12\\34"), QStringLiteral("o'neil@örnek.com")}},
        {"NULL parts empty their concatenation only",
         {kNull, QStringLiteral("22222222222"), kNull, QStringLiteral("5551234"), QStringLiteral("0216"), kNull,
          kNull, QStringLiteral("Ankara TO"), kNull, kNull},
         {QString(), QStringLiteral("22222222222"), QString(), QString(), QString(), QString(), QString()}},
        {"empty parts are joined as they are",
         {kEmpty, kEmpty, kEmpty, QStringLiteral("5551234"), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
         {QString(), QString(), QStringLiteral("5551234"), QString(), QString(), QStringLiteral("-"), QString()}},
    };
    // Rows pile up across cases because nothing is deleted, so each case gets its own key "K'1",
    // "K'2", "K'3".
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString klavuz = QStringLiteral("K'%1").arg(++n);  // a quote in the key: bound, not pasted
        // A branch of the company and another company beside the main record.
        firmaRow(klavuz, 2, {QStringLiteral("9999999999"), kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull});
        // The main record is inserted after the branch, so picking the first row by insertion
        // order would return the branch's "9999999999".
        firmaRow(klavuz, 1, c.columns);
        // This key only starts with the case's key ("K'10" beside "K'1"), so a prefix match would
        // wrongly pick it up.
        firmaRow(klavuz + QStringLiteral("0"), 1,
                 {QStringLiteral("8888888888"), kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull});
        const FirmaBilgi f = readFirmaBilgi(db, klavuz);
        EXPECT_EQ(f.vergino, c.expected.vergino);
        EXPECT_EQ(f.tcNo, c.expected.tcNo);
        EXPECT_EQ(f.telefon, c.expected.telefon);
        EXPECT_EQ(f.faks, c.expected.faks);
        EXPECT_EQ(f.cep, c.expected.cep);
        EXPECT_EQ(f.odaSicilNo, c.expected.odaSicilNo);
        EXPECT_EQ(f.email, c.expected.email);
    }
    // An unknown key returns every field as a null QString instead of failing.
    const FirmaBilgi none = readFirmaBilgi(db, QStringLiteral("yok"));
    for (const QString& v : {none.vergino, none.tcNo, none.telefon, none.faks, none.cep, none.odaSicilNo, none.email})
        EXPECT_EQ(v, QString()) << "no row: every column empty";
}

TEST_F(SozlesmeReads, TheContractRecordGivesTwoDigitMonthsAndDayMonthYearDates) {
    struct Case {
        const char* label;
        QVariantList columns;  // Vergino, SBasTarih, SBitTarih, SeriNo, Ssicno, Duzenleme_Tarihi, Ssayi
        QStringList expected;  // Vergino, BasAy, BasYil, BitAy, BitYil, HizmetSozlesmeNo, HizmetSozlesmeTarihi,
                               // SozlesmeTarihi, SozlesmeNo
    };
    // Example: SBasTarih "2019-03-05 00:00:00.000" gives basAy "03", basYil "2019" and
    // sozlesmeTarihi "05/03/2019". hizmetSozlesmeNo is SeriNo + Ssicno, so "A" + "123" gives
    // "A123". Duzenleme_Tarihi loses its time. In the third case the NULL SeriNo empties
    // hizmetSozlesmeNo although Ssicno is "55".
    const QList<Case> cases = {
        {"5 March to December 2019, stored as the tool binds date-times",
         {QStringLiteral("1234567890"), QStringLiteral("2019-03-05 00:00:00.000"),
          QStringLiteral("2019-12-31 00:00:00.000"), QStringLiteral("A"), QStringLiteral("123"),
          QStringLiteral("2019-02-01 14:30:00.000"), QStringLiteral("2019/7")},
         {"1234567890", "03", "2019", "12", "2019", "A123", "01/02/2019", "05/03/2019", "2019/7"}},
        {"each month padded from its own date; dates without a time",
         {QStringLiteral("98765432109"), QStringLiteral("2019-10-01"), QStringLiteral("2020-09-30"),
          QStringLiteral("Ş"), QStringLiteral("9"), QStringLiteral("2019-09-09"), QStringLiteral("\"1\"")},
         {"98765432109", "10", "2019", "09", "2020", "Ş9", "09/09/2019", "01/10/2019", "\"1\""}},
        {"no end date, no series",
         {QStringLiteral("1"), QStringLiteral("2021-01-15 00:00:00"), kNull, kNull, QStringLiteral("55"), kNull,
          kNull},
         {"1", "01", "2021", "", "", "", "", "15/01/2021", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The table is emptied so that the case's row is the first one and each case starts from
        // the same state.
        company(QStringLiteral("DELETE FROM smmbilgi"));
        smmRow(c.columns);
        // Only the first row counts.
        smmRow({QStringLiteral("0000000000"), QStringLiteral("2000-01-01"), QStringLiteral("2000-02-01"), kNull,
                kNull, kNull, QStringLiteral("ikinci")});
        // The read takes no key: it reads whatever row comes first in smmbilgi.
        const FirmaSMM s = readFirmaSMM(db);
        const QStringList got{s.vergino, s.basAy, s.basYil, s.bitAy, s.bitYil, s.hizmetSozlesmeNo,
                              s.hizmetSozlesmeTarihi, s.sozlesmeTarihi, s.sozlesmeNo};
        // The nine values are joined with '|' so a failure prints both rows side by side as one
        // readable string.
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), c.expected.join(QLatin1Char('|')).toStdString());
    }
    company(QStringLiteral("DELETE FROM smmbilgi"));
    const FirmaSMM none = readFirmaSMM(db);
    EXPECT_EQ(QStringList({none.vergino, none.basAy, none.basYil, none.bitAy, none.bitYil, none.hizmetSozlesmeNo,
                           none.hizmetSozlesmeTarihi, none.sozlesmeTarihi, none.sozlesmeNo})
                  .join(QString()),
              QString())
        << "no row: every column empty";
}

// The reads of each form made into its plan: the values arrive where the form writes them.
TEST_F(SozlesmeReads, ReadsIntoThePlan) {
    // The settings use LF line ends and hold both isAlanKod/Istel and MO_Telefon, so each form's
    // choice of telephone can be told apart.
    settingsRow(kNull, QStringLiteral("Tayarlardialog"), kNull,
                QStringLiteral("isAlanKod=0232\nIstel=4441122\nMO_Telefon=02324440000"));
    // vergino is empty text, not NULL, while Edit3 carries the T.C. number that muktckn should
    // receive.
    firmaRow(QStringLiteral("00456"), 1,
             {kEmpty, QStringLiteral("12345678901"), kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull});
    smmRow({QStringLiteral("12345678901"), QStringLiteral("2019-03-05"), QStringLiteral("2020-02-29"), kNull, kNull,
            QStringLiteral("2019-03-04"), QStringLiteral("7")});

    // Each read fills the shared `values` before that read's steps are built, so a block also sees
    // every value an earlier read of the same form left there.
    auto plan = [&](SozlesmeForm form) {
        SozlesmeValues values;
        QStringList out;
        for (SozlesmeRead read : contractReads(form)) {
            readInto(db, read, QStringLiteral("00456"), &values);
            for (const FillStep& s : blockSteps(form, read, values))
                out << s.name + QLatin1Char('=') + s.value;
        }
        return out;
    };
    const QStringList sorumluluk = plan(SozlesmeForm::Responsibility);
    // mmtelefon is isAlanKod + Istel: "0232" + "4441122" gives "02324441122".
    EXPECT_TRUE(sorumluluk.contains(QStringLiteral("mmtelefon=02324441122")));
    EXPECT_TRUE(sorumluluk.contains(QStringLiteral("muktckn=12345678901")));
    EXPECT_TRUE(sorumluluk.contains(QStringLiteral("sozlesmetarihi=05/03/2019")));
    EXPECT_TRUE(sorumluluk.contains(QStringLiteral("hizsozlesmetarihi=04/03/2019")));
    const QStringList meslek = plan(SozlesmeForm::Chambers);
    // The chambers form takes MO_Telefon as it stands instead of joining the area code and number.
    EXPECT_TRUE(meslek.contains(QStringLiteral("mmtelefon=02324440000")));
    const QStringList defter = plan(SozlesmeForm::Ledger);
    // mid(1, 4) skips the tax number step and keeps the four period steps in order. The end month
    // "02" is padded from 2020-02-29.
    EXPECT_EQ(defter.mid(1, 4).join(QLatin1Char(' ')), QStringLiteral("basay=03 basyil=2019 bitay=02 bityil=2020"));
    // The first ledger step is titled kVergiNoTitle and carries smmbilgi's Vergino, not the
    // company record's empty vergino.
    EXPECT_EQ(defter.first(), kVergiNoTitle + QStringLiteral("=12345678901"));
}

} // namespace

// The host database: the embedded SQLite default made from the host schema files, and the
// SQL Server path through ODBC/FreeTDS as far as it can be exercised without a server.
#include "FakeTdsServer.h"
#include "adapters/SqlHostDatabase.h"
#include "support/Net.h"
#include "runtime/Environment.h"
#include "operations/tebligat/TebligatStatements.h"
#include "support/HostDbFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakeTdsServer;

namespace {

// Reads of the tests, written as the owners of the host reads write theirs: the SQL Server
// text with the general database's three-part names, the SQLite text derived from it.
const Statement kMainRecord{"HostDbTest.MainRecord"};
// Binds the company key :PKlavuz and renames Edit3 to TCNo, so the tests can look the column up by
// that alias.
const Statement kBranches{"HostDbTest.Branches"};

// Each statement is registered with its SQL Server text and the SQLite text sqliteNames derives
// from it; only the branches read declares a parameter, as text.
void registerTestReads() {
    const QString mainRecord = "SELECT klavuz FROM [talpogenel].[dbo].[FirmalarListesi] WHERE subeno = 1";
    registerStatement({kMainRecord, mainRecord, QString(), sqliteNames(mainRecord), {}});
    const QString branches = "select subeno, subea, vergino, Edit3 TCNo, email\n"
                             "from [talpogenel]..[FirmalarListesi]\n"
                             "where klavuz = :PKlavuz order by subeno";
    registerStatement({kBranches, branches, QString(), sqliteNames(branches), {{"PKlavuz", ParamKind::Text}}});
}

// Runs SQL on one of the folder's files through a connection of the test's own.
QVariant runOn(const QString& file, const QString& sql) {
    // A fresh connection name for each call, so calls never share or clash with the tool's
    // connection.
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(file);
        EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
        QSqlQuery q(c);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        // The first column of the first row; with no rows the returned QVariant stays invalid.
        if (q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// A fresh host database from the schema files in a fresh folder.
class HostDb : public ::testing::Test {
protected:
    // Each test gets its own folder with the company and general files made from the schema files,
    // and the statements it runs registered.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_THROW(connectionString = test::makeHostDatabase(dir.path()));
        registerTebligatStatements();
        registerTestReads();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // One value read back from the company file; the tool's connection is not used.
    QVariant scalar(SqlHostDatabase&, const QString& sql) { return runOn(path("company.db"), sql); }

    QTemporaryDir dir;
    QString connectionString;
};

TEST_F(HostDb, TheScriptPrintsTheConnectionString) {
    // The string names the company file; the general file sits beside it in the same folder.
    EXPECT_EQ(connectionString, "Provider=SQLite;Data Source=" + path("company.db"));
    // The demo's script makes the same files and prints the same string.
    QProcess p;
    // The script's path comes from ETB_SOURCE_DIR in the environment, and it gets up to 30 s.
    p.start("bash", {QProcessEnvironment::systemEnvironment().value("ETB_SOURCE_DIR") + "/tools/make-host-db.sh",
                     dir.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), connectionString);
    // The demo company the schema files put in the general database has the key 00123.
    EXPECT_EQ(runOn(path("talpogenel.db"), "SELECT klavuz FROM FirmalarListesi").toString(), "00123");
}

// A missing folder, a missing file and a file that is not a database each fail with their own
// Turkish message, and leave the object closed.
TEST_F(HostDb, MissingOrForeignFileIsAnErrorAndNothingIsCreated) {
    QFile junk(path("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the open must refuse the file.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const struct {
        QString file;
        const char* inMessage;
    } cases[] = {
        {path("nowhere/company.db"), "bulunamadı"},
        {path("absent.db"), "bulunamadı"},
        {path("junk.db"), "açılamadı"},
    };
    for (const auto& c : cases) {
        SqlHostDatabase db;
        try {
            db.open("Provider=SQLite;Data Source=" + c.file);
            ADD_FAILURE() << "opened " << c.file.toStdString();
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
        EXPECT_FALSE(db.isOpen());
    }
    // The open must not make an empty database where none was.
    EXPECT_FALSE(QFile::exists(path("absent.db")));
}

// The first object is scoped so that its connection is gone before the general file is removed.
// Without that file the open still succeeds, but any read naming the general database throws.
TEST_F(HostDb, GeneralDatabaseIsAttachedWhenPresent) {
    {
        SqlHostDatabase db;
        db.open(connectionString);
        EXPECT_EQ(db.read(kMainRecord, {}).value(0, "klavuz"), "00123");
    }
    ASSERT_TRUE(QFile::remove(path("talpogenel.db")));
    SqlHostDatabase db;
    db.open(connectionString);
    EXPECT_THROW(db.read(kMainRecord, {}), DatabaseError);
}

// Rows come back ordered by subeno, every value as text, with NULL and empty both read as "".
TEST_F(HostDb, ReadsBindTheKeyAndGiveEveryRowAsText) {
    // Two more branches of the demo company (one without T.C. number and e-mail) and a company
    // whose key holds quotes.
    runOn(path("talpogenel.db"),
          "INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3, email) VALUES "
          "('00123', 3, 'Şube Üsküdar', '1234567890', '', 'b@ornek.com.tr'),"
          "('00123', 2, 'Şube Kadıköy', '1234567890', NULL, NULL),"
          "('O''Brien \"x\" --', 1, 'Tırnaklı', '9876543210', '12345678901', NULL)");
    SqlHostDatabase db;
    db.open(connectionString);
    const struct {
        const char* key;
        QStringList subea;    // by row
        QStringList tcNo;     // by row
        QStringList email;    // by row
    } cases[] = {
        {"00123", {"Merkez", "Şube Kadıköy", "Şube Üsküdar"}, {"", "", ""}, {"", "", "b@ornek.com.tr"}},
        {"O'Brien \"x\" --", {"Tırnaklı"}, {"12345678901"}, {""}},
        // Bound, never pasted into the text: nothing matches these keys.
        {"x' OR '1'='1", {}, {}, {}},
        {"00123' --", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const HostRows rows = db.read(kBranches, {{"PKlavuz", QString::fromUtf8(c.key)}});
        EXPECT_EQ(rows.columns, QStringList({"subeno", "subea", "vergino", "TCNo", "email"})) << c.key;
        ASSERT_EQ(rows.count(), c.subea.size()) << c.key;
        for (int r = 0; r < rows.count(); ++r) {
            EXPECT_EQ(rows.value(r, "subea"), c.subea[r]) << c.key << " row " << r;
            // The alias TCNo is found as "TCNO", so column lookup ignores letter case.
            EXPECT_EQ(rows.value(r, "TCNO"), c.tcNo[r]) << c.key << " row " << r;   // letter case ignored
            EXPECT_EQ(rows.value(r, "email"), c.email[r]) << c.key << " row " << r;
        }
        // Past the last row every column reads empty, as with a query without rows.
        EXPECT_EQ(rows.value(rows.count(), "subea"), "") << c.key;
    }
    // The Kadıköy row, second by subeno, shows the number 2 as text and both NULLs as empty
    // strings.
    const HostRows demo = db.read(kBranches, {{"PKlavuz", "00123"}});
    EXPECT_EQ(demo.rows[1], QStringList({"2", "Şube Kadıköy", "1234567890", "", ""}));
    // Asking for a column outside the statement's result throws, and the error names the column.
    try {
        demo.value(0, "Telefon");
        ADD_FAILURE() << "read a column the statement does not return";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Telefon"), std::string::npos) << e.what();
    }
}

// Both read and exec refuse a name that was never registered, naming it in the error, and the
// connection stays open.
TEST_F(HostDb, UnknownStatementIsAnErrorNamingIt) {
    SqlHostDatabase db;
    db.open(connectionString);
    const Statement unknown{"HostDbTest.NeverRegistered"};
    for (const bool reading : {true, false}) {
        try {
            if (reading)
                db.read(unknown, {});
            else
                db.exec(unknown, {});
            ADD_FAILURE() << "ran an unknown statement";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("HostDbTest.NeverRegistered"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(db.isOpen());
}

TEST_F(HostDb, StatementsRoundTrip) {
    SqlHostDatabase db;
    db.open(connectionString);
    // The Provider=SQLite string selects the SQLite dialect.
    ASSERT_EQ(db.dialect(), SqlDialect::Sqlite);
    const QDateTime when(QDate(2024, 3, 12), QTime(10, 15, 30, 123));
    db.exec(Statement::InsertLog, {{"TARIH", when}, {"ACIKLAMA", QString("Zarf Bulundu: ÇĞİÖŞÜ çğıöşü 'x'")}});
    // 7 ms later, so the second row's time reads .130 against the first's .123.
    db.exec(Statement::InsertLog, {{"TARIH", when.addMSecs(7)}, {"ACIKLAMA", QString()}});

    db.exec(InsertTebligat, {{"GONDEREN_BIRIM", "Kadıköy V.D."},
                                        {"GONDERME_TARIHI", "12.03.2024"},
                                        {"TEBLIG_TARIHI", "13.03.2024"},
                                        {"TEBLIG_BELGE_TURU", "Ödeme Emri"},
                                        {"BELGE_NO", 123456},
                                        {"BELGE_FILE_NAME", "Ödeme Emri_123456"}});

    // The time is stored as text with milliseconds, in the form "2024-03-12 10:15:30.123".
    EXPECT_EQ(scalar(db, "SELECT TARIH FROM E_TEBLIGAT_LOG WHERE ID = 1").toString(), "2024-03-12 10:15:30.123");
    EXPECT_EQ(scalar(db, "SELECT ACIKLAMA FROM E_TEBLIGAT_LOG WHERE ID = 1").toString(),
              "Zarf Bulundu: ÇĞİÖŞÜ çğıöşü 'x'");
    EXPECT_EQ(scalar(db, "SELECT TARIH FROM E_TEBLIGAT_LOG WHERE ID = 2").toString(), "2024-03-12 10:15:30.130");
    // The document number went as text; the path not given is a NULL, not an empty text.
    EXPECT_EQ(scalar(db, "SELECT typeof(BELGE_NO) || ':' || BELGE_NO FROM E_TEBLIGAT").toString(),
              "text:123456");
    EXPECT_EQ(scalar(db, "SELECT BELGE_YOLU IS NULL FROM E_TEBLIGAT").toInt(), 1);
    EXPECT_EQ(scalar(db, "SELECT TEBLIG_BELGE_TURU FROM E_TEBLIGAT").toString(), "Ödeme Emri");

    // Both log rows start with FIRMA_ID 1; the update turns both into 2.
    EXPECT_EQ(scalar(db, "SELECT group_concat(FIRMA_ID) FROM E_TEBLIGAT_LOG").toString(), "1,1");
    db.exec(Statement::UpdateFirmaId, {});
    EXPECT_EQ(scalar(db, "SELECT group_concat(FIRMA_ID) FROM E_TEBLIGAT_LOG").toString(), "2,2");
}

// The insert with an empty BELGE_NO throws, and the rows before and after it stay: "1,3".
TEST_F(HostDb, RefusedInsertRaisesAndLeavesTheOthers) {
    SqlHostDatabase db;
    db.open(connectionString);
    db.exec(InsertTebligat, {{"BELGE_NO", "1"}});
    EXPECT_THROW(db.exec(InsertTebligat, {{"BELGE_NO", ""}}), DatabaseError);
    db.exec(InsertTebligat, {{"BELGE_NO", "3"}});
    EXPECT_EQ(scalar(db, "SELECT group_concat(BELGE_NO) FROM E_TEBLIGAT").toString(), "1,3");
}

// A database that was never opened refuses statements, and so does one that was closed after
// opening.
TEST_F(HostDb, ClosedDatabaseRefusesStatements) {
    SqlHostDatabase db;
    EXPECT_THROW(db.exec(Statement::UpdateFirmaId, {}), DatabaseError);
    db.open(connectionString);
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(db.exec(Statement::UpdateFirmaId, {}), DatabaseError);
}

TEST_F(HostDb, ClosedDatabaseRefusesReads) {
    SqlHostDatabase db;
    EXPECT_THROW(db.read(kMainRecord, {}), DatabaseError);
    db.open(connectionString);
    db.close();
    EXPECT_THROW(db.read(kMainRecord, {}), DatabaseError);
}

// The host (here an sqlite3 process) holding an exclusive lock on one of its files for a while.
class HostLock {
public:
    // Starts the sqlite3 shell on the file, takes an exclusive transaction, prints "locked",
    // sleeps for holdMs, then commits. For 6200 ms the sleep is 6.2 s.
    HostLock(const QString& file, int holdMs) {
        p.start("sqlite3", {file});
        const double seconds = holdMs / 1000.0;
        p.write(QString("BEGIN EXCLUSIVE;\n.print locked\n.shell sleep %1\nCOMMIT;\n").arg(seconds).toUtf8());
        p.closeWriteChannel();
        // Returns once "locked" is printed, so the lock is held before the test starts timing; it
        // also gives up after 10 s without output.
        while (!p.readAllStandardOutput().contains("locked") && p.waitForReadyRead(10000)) {
        }
    }
    ~HostLock() {
        // The process gets 100 ms to end by itself, and is killed otherwise.
        if (!p.waitForFinished(100))
            p.kill(), p.waitForFinished(5000);
    }
    QProcess p;
};

// timeScale shrinks the 15 s wait for a lock. At 0.5 the limit is 7.5 s, which outlasts a 6.2 s
// lock, so the call succeeds after at least 5.2 s. At 0.1 the limit is 1.5 s, against a 4 s lock,
// so the call fails between 1.3 s and 3 s.
TEST_F(HostDb, AnotherProgramsLockIsWaitedForUpToTheLimit) {
    const Environment saved = Environment::get();
    const struct {
        const char* label;
        const char* lockedFile;
        bool atHandBack;   // the lock is taken after the open, while a log line is written
        double scale;
        int holdMs;
        bool succeeds;
    } cases[] = {
        // 15 s scaled to 7.5 s; the lock outlasts SQLite's usual five seconds.
        {"company file at start-up", "company.db", false, 0.5, 6200, true},
        {"general file at start-up", "talpogenel.db", false, 0.5, 6200, true},
        {"company file at hand-back", "company.db", true, 0.5, 6200, true},
        // 15 s scaled to 1.5 s: the lock is held past the limit.
        {"past the limit at start-up", "company.db", false, 0.1, 4000, false},
        {"past the limit at hand-back", "company.db", true, 0.1, 4000, false},
    };
    for (const auto& c : cases) {
        Environment env = saved;
        env.timeScale = c.scale;
        Environment::set(env);
        SqlHostDatabase db;
        // For the hand-back cases the database is opened before the lock is taken, so only the log
        // write meets the lock.
        if (c.atHandBack)
            db.open(connectionString);
        const HostLock lock(path(c.lockedFile), c.holdMs);
        QElapsedTimer t;
        t.start();
        QString failure;
        try {
            if (c.atHandBack)
                db.exec(Statement::InsertLog,
                        {{"TARIH", QDateTime::currentDateTime()}, {"ACIKLAMA", c.label}});
            else
                db.open(connectionString);
        } catch (const DatabaseError& e) {
            failure = QString::fromUtf8(e.what());
        }
        const qint64 ms = t.elapsed();
        if (c.succeeds) {
            EXPECT_TRUE(failure.isEmpty()) << c.label << ": " << failure.toStdString();
            EXPECT_GE(ms, c.holdMs - 1000) << c.label;   // it did wait for the lock
            EXPECT_TRUE(db.isOpen()) << c.label;
        } else {
            EXPECT_TRUE(failure.contains("locked")) << c.label << ": " << failure.toStdString();
            EXPECT_GE(ms, 1300) << c.label;
            EXPECT_LT(ms, c.holdMs - 1000) << c.label;   // gave up before the lock went
            // A failed open leaves the object closed; a failed write leaves the already open
            // database open.
            EXPECT_EQ(db.isOpen(), c.atHandBack) << c.label;
        }
    }
    // The saved environment comes back before the final read, so that read waits on the usual
    // limit.
    Environment::set(saved);
    // Every line written while the company file was free of the lock, or after it went, is there.
    SqlHostDatabase db;
    db.open(connectionString);
    // Of the two log writes, only the successful hand-back line was stored; the one that gave up
    // left nothing.
    EXPECT_EQ(scalar(db, "SELECT group_concat(ACIKLAMA) FROM E_TEBLIGAT_LOG").toString().toStdString(),
              "company file at hand-back");
}

// ---- SQL Server through ODBC/FreeTDS ----

using etb::test::closedPort;

// A refused connection must fail within 20 s, and its error must name the server as "host,port".
TEST(SqlServerOpen, ClosedPortFailsFastWithTheServerNamed) {
    const QString server = QString("127.0.0.1,%1").arg(closedPort());
    SqlHostDatabase db;
    QElapsedTimer t;
    t.start();
    try {
        db.open("Provider=SQLOLEDB.1;Password=p;Persist Security Info=True;User ID=sa;Initial Catalog=F;"
                "Data Source=" + server);
        ADD_FAILURE() << "opened a closed port";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(server.toStdString()), std::string::npos) << e.what();
    }
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_FALSE(db.isOpen());
}

TEST(SqlServerOpen, SilentServerEndsAtTheLoginTimeOut) {
    const Environment saved = Environment::get();
    Environment env = saved;
    env.timeScale = 0.1;   // 15 s -> 2 s
    Environment::set(env);
    // The fake server accepts the connection but never answers, so only the scaled login time-out
    // can end the open.
    FakeTdsServer silent(FakeTdsServer::Mode::Silent);
    SqlHostDatabase db;
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(db.open(QString("Data Source=127.0.0.1,%1;User ID=u;Password=p").arg(silent.port())),
                 DatabaseError);
    const qint64 ms = t.elapsed();
    Environment::set(saved);
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 10000);
}

// User names, passwords and database names with quotes, semicolons, equals signs, braces and
// Turkish letters, each quoted in the ADO string.
TEST(SqlServerOpen, LoginCarriesTheHostsCredentialsExactly) {
    const struct {
        const char* user;
        const char* password;
        const char* database;
    } cases[] = {
        {"sa", "gizli", "FIRMA01"},
        {"o'brien", "a;b=c", "Şirket 2024"},
        {"u}1", "p}}w}", "db}x"},
        {"muhasebeci", "şifre{ÇĞ}", "Ödeme"},
    };
    for (const auto& c : cases) {
        FakeTdsServer server(FakeTdsServer::Mode::RecordLogin);
        const QString ado = QString("Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=127.0.0.1,%1;"
                                    "User ID=\"%2\";Password=\"%3\";Initial Catalog=\"%4\"")
                                .arg(server.port())
                                .arg(QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                                     QString::fromUtf8(c.database));
        SqlHostDatabase db;
        // The open is expected to fail, but the login packet must already have reached the fake
        // server.
        EXPECT_THROW(db.open(ado), DatabaseError);
        const test::TdsLogin login = server.login();
        ASSERT_TRUE(login.received) << c.user;
        EXPECT_EQ(login.user.toStdString(), c.user);
        EXPECT_EQ(login.password.toStdString(), c.password);
        EXPECT_EQ(login.database.toStdString(), c.database);
        // The application name the login sends is fixed as "etebligat".
        EXPECT_EQ(login.app.toStdString(), "etebligat");
    }
}

// A database of the test's own on a real server, with the collation of the database the host's
// string names (Turkish letters travel as text in that code page). The test reads back through
// a connection of its own; the database is dropped at the end.
class ScratchDatabase {
public:
    // A database name made unique by 12 hex characters of a UUID, and a separate UUID for the
    // test's own connection name.
    explicit ScratchDatabase(const QString& hostAdo)
        : name_("etebligat_test_" + QUuid::createUuid().toString(QUuid::Id128).left(12)),
          connection_(QUuid::createUuid().toString()) {
        QSqlDatabase c = QSqlDatabase::addDatabase("QODBC", connection_);
        // The ADO string is turned into an ODBC string by the same parseHostConnection the tool
        // uses.
        c.setDatabaseName(parseHostConnection(hostAdo).odbc);
        if (!c.open()) {
            error = c.lastError().text();
            return;
        }
        QSqlQuery q(c);
        QString collation;
        if (q.exec("SELECT CONVERT(nvarchar(128), DATABASEPROPERTYEX(DB_NAME(), 'Collation'))") && q.next())
            collation = q.value(0).toString();
        // The collation is pasted into CREATE DATABASE, so only a name made of word characters is
        // accepted.
        if (!QRegularExpression("^\\w+$").match(collation).hasMatch()) {
            error = "no collation of the host's database: " + q.lastError().text();
            return;
        }
        if (!q.exec(QString("CREATE DATABASE [%1] COLLATE %2").arg(name_, collation))) {
            error = q.lastError().text();
            return;
        }
        // Set as soon as the database exists, so the destructor drops it even if a later step
        // fails.
        made_ = true;
        if (!q.exec(QString("USE [%1]").arg(name_))) {
            error = q.lastError().text();
            return;
        }
        // Trailing semicolons are cut, so the appended key does not follow an empty entry.
        QString a = hostAdo.trimmed();
        while (a.endsWith(';'))
            a.chop(1);
        ado = a + ";Initial Catalog=" + name_;   // the last of a repeated key wins
    }
    // Switches to master, forces other connections off with an immediate rollback, then drops the
    // database; the handle is scoped so that removeDatabase finds the connection unused.
    ~ScratchDatabase() {
        {
            QSqlDatabase c = QSqlDatabase::database(connection_, false);
            if (made_) {
                QSqlQuery q(c);
                q.exec("USE master");
                q.exec(QString("ALTER DATABASE [%1] SET SINGLE_USER WITH ROLLBACK IMMEDIATE").arg(name_));
                q.exec(QString("DROP DATABASE [%1]").arg(name_));
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    // The ADO string is set only after every step in the constructor succeeded.
    bool ready() const { return !ado.isEmpty(); }
    QSqlDatabase connection() const { return QSqlDatabase::database(connection_, false); }

    QString ado;     // the host's string, naming this database
    QString error;

private:
    QString name_;
    QString connection_;
    bool made_ = false;
};

// A real SQL Server, named by ETEBLIGAT_TEST_MSSQL as an ADO connection string. Everything
// happens in a scratch database that is dropped at the end.
TEST(SqlServerOpen, RealServerRoundTrip) {
    // Names the server whose login can create and drop databases; without it the test is skipped.
    const QString hostAdo = QProcessEnvironment::systemEnvironment().value("ETEBLIGAT_TEST_MSSQL");
    if (hostAdo.isEmpty())
        GTEST_SKIP() << "skipped: set ETEBLIGAT_TEST_MSSQL to an ADO connection string of a test SQL Server";
    const ScratchDatabase scratch(hostAdo);
    ASSERT_TRUE(scratch.ready()) << scratch.error.toStdString();
    const QString ado = scratch.ado;
    registerTebligatStatements();
    SqlHostDatabase db;
    db.open(ado);
    QSqlDatabase c = scratch.connection();
    QSqlQuery q(c);
    // The tables are made through the test's own connection in the scratch database, after the
    // tool has opened it.
    ASSERT_TRUE(q.exec("IF OBJECT_ID('E_TEBLIGAT_LOG') IS NULL CREATE TABLE E_TEBLIGAT_LOG (ID int IDENTITY "
                       "PRIMARY KEY, TARIH datetime, ACIKLAMA nvarchar(500), FIRMA_ID int NOT NULL DEFAULT 1)"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("IF OBJECT_ID('E_TEBLIGAT') IS NULL CREATE TABLE E_TEBLIGAT (ID int IDENTITY PRIMARY KEY, "
                       "GONDEREN_BIRIM nvarchar(200), GONDERME_TARIHI nvarchar(20), TEBLIG_TARIHI nvarchar(20), "
                       "TEBLIG_BELGE_TURU nvarchar(100), BELGE_NO nvarchar(50), BELGE_YOLU nvarchar(250), "
                       "BELGE_FILE_NAME nvarchar(50))"))
        << q.lastError().text().toStdString();
    const QString text = "Tebligat ÇĞİÖŞÜ çğıöşü etebligat-test";
    // 120 ms is a time SQL Server's datetime keeps without rounding, so it reads back exactly.
    db.exec(Statement::InsertLog, {{"TARIH", QDateTime(QDate(2024, 3, 12), QTime(10, 15, 30, 120))},
                                   {"ACIKLAMA", text}});
    db.exec(InsertTebligat, {{"BELGE_NO", "etebligat-test"}, {"TEBLIG_BELGE_TURU", "Ödeme Emri"}});
    ASSERT_TRUE(q.exec("SELECT TOP 1 CONVERT(varchar(30), TARIH, 126), ACIKLAMA, FIRMA_ID FROM E_TEBLIGAT_LOG "
                       "WHERE ACIKLAMA LIKE '%etebligat-test' ORDER BY ID DESC"));
    ASSERT_TRUE(q.next());
    // Style 126 formats the time as ISO text with milliseconds.
    EXPECT_EQ(q.value(0).toString(), "2024-03-12T10:15:30.120");
    EXPECT_EQ(q.value(1).toString(), text);
    db.exec(Statement::UpdateFirmaId, {});
    ASSERT_TRUE(q.exec("SELECT TEBLIG_BELGE_TURU FROM E_TEBLIGAT WHERE BELGE_NO = 'etebligat-test'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Ödeme Emri");
    // Ends the query's result set before the scratch database is dropped at scope exit.
    q.finish();
}

} // namespace

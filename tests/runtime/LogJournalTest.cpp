// The run's journal: its lines on disk and back, the journals a run leaves when it never hands
// back, and a run that abandons its session and the next one on the same host database.
#include "runtime/LogJournal.h"
#include "session/Session.h"
#include "support/Fakes.h"
#include "app/Shell.h"
#include "session/RunJournal.h"
#include "operations/tebligat/TebligatState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakeServices;

namespace {

// Builds a log line at a fixed local time with milliseconds (09:15:30.125), shifted by msOffset so
// lines appended in a loop get distinct, rising times; an offset of 2 gives .127.
LogLine at(const QString& text, int msOffset = 0) {
    return LogLine{QDateTime(QDate(2024, 3, 7), QTime(9, 15, 30, 125)).addMSecs(msOffset), text};
}

// Reduces journal lines to their texts so whole sequences, order included, can be compared at
// once.
QStringList texts(const QVector<LogLine>& lines) {
    QStringList out;
    for (const LogLine& l : lines)
        out << l.LOG_ACIKLAMA;
    return out;
}

TEST(LogJournalLine, TextAndTimeComeBackAsWritten) {
    // Texts that could break a line-based format: an embedded CR LF, a tab, a literal backslash
    // before n, a trailing backslash, an empty text, and 500 non-ASCII characters.
    const QString cases[] = {
        QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"),
        QStringLiteral("Hata\r\nKullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."),
        QStringLiteral("tab\there, backslash \\n not a line feed, end \\"),
        QString(),
        QString(500, QChar(0x015F)),
    };
    for (const QString& text : cases) {
        const QByteArray bytes = LogJournal::encode(at(text));
        // Whatever the text holds, encode must write exactly one line feed, so CR, LF and tab
        // inside the text have to come out escaped.
        EXPECT_EQ(bytes.count('\n'), 1) << "one line per log line: " << text.toStdString();
        const std::optional<LogLine> back = LogJournal::decode(bytes);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(back->LOG_ACIKLAMA, text);
        EXPECT_EQ(back->TARIH, at(text).TARIH) << "milliseconds kept";
    }
}

TEST(LogJournalLine, WhatIsNotAJournalLineIsRefused) {
    // A line is refused when it has no tab, when the part before the tab is no timestamp, when a
    // backslash ends the text or starts an unknown escape, or when the final line feed is missing.
    const char* cases[] = {
        "no tab at all\n",
        "yesterday\tsome text\n",
        "2024-03-07T09:15:30.125\tescape at the end \\\n",
        "2024-03-07T09:15:30.125\tunknown escape \\x\n",
        // cut by a power loss after its tab: without its line end it is no line
        "2024-03-07T09:15:30.125\tcut after",
    };
    for (const char* c : cases)
        EXPECT_FALSE(LogJournal::decode(QByteArray(c)).has_value()) << c;
}

class JournalFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The prefix is computed from a connection string and a company code; takeLeftovers below only
    // returns journals found under the prefix it is given.
    const QString prefix = LogJournal::prefixFor(QStringLiteral("Provider=SQLite;Data Source=/x/company.db"),
                                                 QStringLiteral("00123"));
};

TEST_F(JournalFolder, AJournalLeftByAnEndedRunIsTakenOnceInOrder) {
    {
        // Inner scope: the journal object is destroyed while its file stays, as when a run ends
        // without handing back.
        LogJournal journal(dir.path(), prefix);
        ASSERT_TRUE(journal.open()) << journal.error().toStdString();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(journal.append(at(QStringLiteral("satır %1").arg(i), i)));
        // The run ends without handing back (the object goes, the file stays).
    }
    // Each journal found gives its readable lines and a parallel list of their line numbers, which
    // are what markSent expects.
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines),
              (QStringList{QStringLiteral("satır 0"), QStringLiteral("satır 1"), QStringLiteral("satır 2")}));
    // markSent takes the journal's index and a line number from numbers; all three lines are
    // marked before settling.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(left->markSent(0, left->journals.at(0).numbers.at(n)));
    // An empty result from settle means the hand-back is complete, and the fully sent journal is
    // then gone, as the next takeLeftovers shows.
    EXPECT_TRUE(left->settle().isEmpty());
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty()) << "handed back once";
}

TEST_F(JournalFolder, ALiveRunsJournalAndOtherCompaniesJournalsAreNotTaken) {
    // A journal still open in this process is live and must not be taken.
    LogJournal live(dir.path(), prefix);
    ASSERT_TRUE(live.open());
    live.append(at(QStringLiteral("canlı")));
    {
        // Same database, different company code, so a different prefix.
        LogJournal other(dir.path(), LogJournal::prefixFor(QStringLiteral("Provider=SQLite;Data Source=/x/company.db"),
                                                           QStringLiteral("00999")));
        ASSERT_TRUE(other.open());
        other.append(at(QStringLiteral("başka firma")));
    }
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty());
    // The hand-back removes it: nothing left afterwards either.
    ASSERT_TRUE(live.markSent(0));
    ASSERT_TRUE(live.finish());
    EXPECT_FALSE(QFile::exists(live.path()));
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty());
}

TEST_F(JournalFolder, DamagedLinesAreCountedAndTheRestKept) {
    // Writes a journal by hand under the name form prefix.start.N.log, so damaged content can be
    // placed in it.
    const QString path = dir.filePath(prefix + QStringLiteral(".20240307-091530000.1.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(LogJournal::encode(at(QStringLiteral("ilk"))));
    f.write("garbage without a time\n");
    f.write(LogJournal::encode(at(QStringLiteral("son"))));
    f.write("2024-03-07T09:15");   // cut off by the kill
    f.close();
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines), (QStringList{QStringLiteral("ilk"), QStringLiteral("son")}));
    // Two lines are damaged: the garbage line and the tail cut without a line end. The two good
    // lines keep their order.
    EXPECT_EQ(left->journals.at(0).unreadable, 2);
}

TEST_F(JournalFolder, ALastLineCutAfterItsTabIsCountedAsDamagedNotHandedBackShorter) {
    const QString path = dir.filePath(prefix + QStringLiteral(".20240307-091530000.1.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(LogJournal::encode(at(QStringLiteral("tam"))));
    // The first 40 bytes of an encoded line: its timestamp, its tab and part of the text, with no
    // line end. Decoding must not hand this back as a shorter text.
    f.write(LogJournal::encode(at(QStringLiteral("Belge indirildi: 2024-0001.pdf"))).left(40));
    f.close();
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines), QStringList{QStringLiteral("tam")});
    EXPECT_EQ(left->journals.at(0).unreadable, 1);
}

TEST_F(JournalFolder, OnlyTheLinesThatDidNotReachTheHostAreHandedBackAgain) {
    {
        LogJournal journal(dir.path(), prefix);
        ASSERT_TRUE(journal.open());
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(journal.append(at(QStringLiteral("satır %1").arg(i), i)));
        // The run's own hand-back got lines 0 and 2 to the host before it was killed.
        ASSERT_TRUE(journal.markSent(0));
        ASSERT_TRUE(journal.markSent(2));
        EXPECT_FALSE(journal.allSent());
    }
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines), (QStringList{QStringLiteral("satır 1"), QStringLiteral("satır 3")}));
    // The next start gets line 1 there; line 3 is refused again.
    ASSERT_TRUE(left->markSent(0, left->journals.at(0).numbers.at(0)));
    EXPECT_TRUE(left->settle().isEmpty());
    left.reset();
    auto again = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(again->journals.size(), 1) << "a journal with a line not handed back stays";
    EXPECT_EQ(texts(again->journals.at(0).lines), QStringList{QStringLiteral("satır 3")});
    ASSERT_TRUE(again->markSent(0, again->journals.at(0).numbers.at(0)));
    EXPECT_TRUE(again->settle().isEmpty());
    // After its last line is sent, nothing of the journal stays in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "journal, record and lock all gone";
}

TEST_F(JournalFolder, JournalsNoRunCameBackForInThirtyDaysGoOthersStay) {
    // Writes a one-line journal under the given prefix and start stamp, then sets its modification
    // time that many days back.
    auto journalAged = [&](const QString& prefix, int days, const QString& start) {
        const QString path = dir.filePath(prefix + QLatin1Char('.') + start + QStringLiteral(".1.log"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(LogJournal::encode(at(QStringLiteral("eski"))));
        f.flush();
        f.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime);
        f.close();
        return path;
    };
    const QString other = LogJournal::prefixFor(QStringLiteral("sqlite:/eski/company.db"), QStringLiteral("00999"));
    const QString stale = journalAged(other, 31, QStringLiteral("20240101-000000000"));
    // Gives the stale journal a .sent record, which must be removed with it.
    QFile(stale + QStringLiteral(".sent")).open(QIODevice::WriteOnly);
    const QString recent = journalAged(other, 29, QStringLiteral("20240201-000000000"));
    // A record whose journal has gone claims nothing.
    QFile orphan(dir.filePath(other + QStringLiteral(".20230101-000000000.1.log.sent")));
    // A .sent record with no journal beside it.
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.close();
    // With a 30-day limit only the 31-day journal is counted. The count is of journals, so its
    // record and the orphan record add nothing to the 1.
    EXPECT_EQ(LogJournal::removeStale(dir.path(), 30), 1);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(stale + QStringLiteral(".sent")));
    EXPECT_FALSE(orphan.exists());
    EXPECT_TRUE(QFile::exists(recent));
}

TEST_F(JournalFolder, AFolderThatCannotBeMadeFailsTheOpenWithAReason) {
    // A plain file stands where a folder would have to be made, so creating the journal folder
    // beneath it fails.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogJournal journal(dir.filePath(QStringLiteral("not-a-folder/journals")), prefix);
    EXPECT_FALSE(journal.open());
    EXPECT_FALSE(journal.error().isEmpty());
    // After a failed open, append returns false as well.
    EXPECT_FALSE(journal.append(at(QStringLiteral("x"))));
}

// ---- the session's journal ----

const QString kPrevious = QStringLiteral("Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı.");

struct SessionJournal : ::testing::Test {
    QTemporaryDir home;
    // Saved before SetUp points XDG_DATA_HOME at the temporary home, and put back in TearDown.
    QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    // LogJournal::folder() lies under this variable, which is why pointing it at a file below
    // makes the journal impossible.
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedXdg); }

    // A run's command line: launch token, then arguments including a SQLite connection string and
    // company code 00123, so every run built from it shares one journal identity.
    static QStringList args() {
        return {kLaunchToken, QStringLiteral("kod"), QStringLiteral("p"), QStringLiteral("s"),
                QStringLiteral("TebligatKontrol"), QStringLiteral("KullaniciGirisi"),
                QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"), QStringLiteral("00123"),
                QStringLiteral("/tmp/data/"), QString(), QString(), QString()};
    }
    // A run up to its log: the host database open, the journal started, lines written.
    static std::unique_ptr<Session> run(FakeServices& f, const QStringList& lines) {
        // The host database is marked open first; without it startJournal makes no journal, as
        // NoJournalWithoutTheHostDatabase checks.
        f.db.open_ = true;
        auto session = std::make_unique<Session>(f.services(), CommandLine(args()));
        // By the time run returns, lines left by an earlier abandoned run have already gone to the
        // host.
        startJournal(*session);
        session->MemLog.open();
        for (const QString& l : lines)
            session->pr_LogYaz(l);
        return session;
    }
    // The log rows the host database was given, in order.
    static QStringList inserted(const FakeServices& f) {
        QStringList out;
        // Each executed statement gives one entry: an InsertLog gives its ACIKLAMA text and any
        // other statement its name, so log rows and other writes show in one ordered list.
        for (const auto& [statement, params] : f.db.executed)
            out << (statement == Statement::InsertLog ? params.value(QStringLiteral("ACIKLAMA")).toString()
                                                      : statement.name());
        return out;
    }
};

TEST_F(SessionJournal, AnAbandonedRunsLinesReachTheHostOnceBeforeTheNextRunsOwn) {
    QDateTime firstTime;
    {
        FakeServices first;
        auto abandoned = run(first, {QStringLiteral("birinci 1"), QStringLiteral("birinci 2")});
        // The first line's own time, which the replay must pass to the host unchanged.
        firstTime = abandoned->MemLog.lines().at(0).TARIH;
        // Gone without its close: nothing went to the host.
        EXPECT_TRUE(inserted(first).isEmpty());
    }
    FakeServices second;
    auto next = run(second, {QStringLiteral("ikinci")});
    // The leftover lines come first and in order, then kPrevious, then an UpdateFirmaId. The next
    // run's own line is not among them yet.
    EXPECT_EQ(inserted(second), (QStringList{QStringLiteral("birinci 1"), QStringLiteral("birinci 2"), kPrevious,
                                             QStringLiteral("UpdateFirmaId")}));
    EXPECT_EQ(second.db.executed.at(0).second.value(QStringLiteral("TARIH")).toDateTime(), firstTime)
        << "the line keeps its own time";
    shell(*next).FormClose();
    // Entries from index 4 on are what FormClose wrote: this run's own line and another
    // UpdateFirmaId.
    EXPECT_EQ(inserted(second).mid(4), (QStringList{QStringLiteral("ikinci"), QStringLiteral("UpdateFirmaId")}));
    // Handed back: a third run finds nothing to hand back.
    FakeServices third;
    // The first run's lines went back at the second start and the second run's at its close, so
    // nothing is replayed.
    auto last = run(third, {});
    EXPECT_TRUE(inserted(third).isEmpty());
}

TEST_F(SessionJournal, AHandBackThatWroteNoLineKeepsTheJournalForTheNextRun) {
    {
        FakeServices first;
        // With execError set, the hand-back at FormClose writes no line, so the journal must
        // survive for the next start.
        first.db.execError = QStringLiteral("bağlantı koptu");
        auto s = run(first, {QStringLiteral("yazılamayan")});
        shell(*s).FormClose();
    }
    FakeServices second;
    auto next = run(second, {});
    // The second start replays the unwritten line and then kPrevious.
    EXPECT_EQ(inserted(second).mid(0, 2), (QStringList{QStringLiteral("yazılamayan"), kPrevious}));
}

TEST_F(SessionJournal, AJournalThatCannotBeWrittenCostsTheRunOneLogLine) {
    // The data folder is a file: no journal can be made there.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // XDG_DATA_HOME now names a file, so the journal folder beneath it cannot be created.
    qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
    FakeServices f;
    auto s = run(f, {QStringLiteral("devam")});
    // Two lines: the notice that the journal file could not be opened, ahead of the run's own
    // line.
    ASSERT_EQ(s->MemLog.lines().size(), 2);
    EXPECT_TRUE(s->MemLog.lines().at(0).LOG_ACIKLAMA.startsWith(QStringLiteral("Çalışma günlüğü dosyası açılamadı")));
    shell(*s).FormClose();
    // The missing journal does not stop the hand-back at FormClose.
    EXPECT_EQ(inserted(f).size(), 3) << "the run goes on and hands back as ever";
}

TEST_F(SessionJournal, AReplayTheHostRefusesWaitsForTheNextStartAndIsHandedBackOnce) {
    // A busy database refuses every line of the replay; a locked row only the second line.
    const struct {
        const char* name;
        std::function<bool(const QString& text)> refused;
        QStringList firstStart;   // the replayed lines the host took at the first start
    } cases[] = {
        {"busy", [](const QString& t) { return t.startsWith(QStringLiteral("birinci")); }, {}},
        {"one line", [](const QString& t) { return t == QStringLiteral("birinci 2"); }, {QStringLiteral("birinci 1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh data home per case, so one case's journal cannot feed the next.
        QTemporaryDir xdg;
        qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
        {
            FakeServices first;
            auto abandoned = run(first, {QStringLiteral("birinci 1"), QStringLiteral("birinci 2")});
        }
        FakeServices busy;
        // refuse is asked for each statement: a returned message refuses it and nullopt lets it
        // through. Only InsertLog of the chosen texts is refused.
        busy.db.refuse = [&c](const Statement& st, const QVariantMap& p) -> std::optional<QString> {
            if (st == Statement::InsertLog && c.refused(p.value(QStringLiteral("ACIKLAMA")).toString()))
                return QStringLiteral("database is locked");
            return std::nullopt;
        };
        {
            auto refusedRun = run(busy, {});
            // In the busy case none of the replay gets through; in the other only the first line
            // does.
            EXPECT_EQ(inserted(busy).filter(QStringLiteral("birinci")), c.firstStart);
            ASSERT_FALSE(refusedRun->MemLog.lines().isEmpty());
            // The incomplete replay is reported as the refusing run's first log line.
            EXPECT_TRUE(refusedRun->MemLog.lines().at(0).LOG_ACIKLAMA.contains(QStringLiteral("tam aktarılamadı")));
            // The refusing run is itself killed before its hand-back.
        }
        FakeServices free;
        auto next = run(free, {});
        // Across the refusing start and the next one, each replayed line reaches the host exactly
        // once. What went through the first time is not sent again.
        QStringList all = inserted(busy).filter(QStringLiteral("birinci")) + inserted(free).filter(QStringLiteral("birinci"));
        EXPECT_EQ(all, (QStringList{QStringLiteral("birinci 1"), QStringLiteral("birinci 2")})) << "each line once";
        EXPECT_TRUE(inserted(free).contains(kPrevious));
        shell(*next).FormClose();
        FakeServices after;
        auto last = run(after, {});
        // After the next run's own hand-back, a further start replays none of the first run's
        // lines.
        EXPECT_TRUE(inserted(after).filter(QStringLiteral("birinci")).isEmpty());
    }
}

TEST_F(SessionJournal, AJournalThatCannotBeDeletedIsHandedBackOnceOverTwoStarts) {
    {
        FakeServices first;
        auto abandoned = run(first, {QStringLiteral("silinemeyen 1"), QStringLiteral("silinemeyen 2")});
    }
    // Journal files match journal-*.log in LogJournal::folder(), and the abandoned run leaves
    // exactly one.
    const QStringList journals = QDir(LogJournal::folder()).entryList({QStringLiteral("journal-*.log")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QString path = QDir(LogJournal::folder()).filePath(journals.at(0));
    // An immutable file can be neither deleted nor emptied, even by root.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    // Clears the immutable flag when the test leaves, even after a failed assertion, so the
    // temporary home can be removed.
    struct Mutable {
        QString path;
        ~Mutable() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } restore{path};
    // The journal cannot be deleted at either start, yet its lines must reach the host only once,
    // and each start must report that the journal stays.
    QStringList handedBack;
    for (int start = 0; start < 2; ++start) {
        FakeServices f;
        auto s = run(f, {});
        handedBack += inserted(f).filter(QStringLiteral("silinemeyen"));
        bool said = false;
        for (const LogLine& l : s->MemLog.lines())
            said = said || l.LOG_ACIKLAMA.startsWith(QStringLiteral("Önceki çalışmanın günlük dosyası silinemedi"));
        EXPECT_TRUE(said) << "start " << start << " says the journal stays";
    }
    // Each line appears once across both starts, in order.
    EXPECT_EQ(handedBack, (QStringList{QStringLiteral("silinemeyen 1"), QStringLiteral("silinemeyen 2")}));
}

TEST_F(SessionJournal, AJournalFollowsItsDatabaseAndCompanyWhateverTheCredentials) {
    const QString sqlServer = QStringLiteral(
        "Provider=SQLOLEDB.1;Password=eski;Persist Security Info=True;User ID=sa;Initial Catalog=TALPO;Data Source=SRV\\SQL");
    const struct {
        QString other;
        bool same;
    } cases[] = {
        {QStringLiteral("Provider=SQLOLEDB.1;Password=yeni;Persist Security Info=True;User ID=sa;Initial Catalog=TALPO;"
                        "Data Source=SRV\\SQL"), true},
        {QStringLiteral("Provider=SQLNCLI11;User ID=muhasebe;Password=x;Initial Catalog=talpo;Data Source=srv\\sql"), true},
        {QStringLiteral("Provider=SQLOLEDB.1;Password=eski;User ID=sa;Initial Catalog=DIGER;Data Source=SRV\\SQL"), false},
        {QStringLiteral("Provider=SQLOLEDB.1;Password=eski;User ID=sa;Initial Catalog=TALPO;Data Source=BASKA"), false},
    };
    // The identity must ignore password, user, provider, missing keys and letter case, but must
    // tell a different catalog or data source apart.
    for (const auto& c : cases)
        EXPECT_EQ(journalIdentity(sqlServer) == journalIdentity(c.other), c.same) << c.other.toStdString();
    // The password value must not appear in the identity.
    EXPECT_FALSE(journalIdentity(sqlServer).contains(QStringLiteral("eski"))) << "no credential in the identity";
    // For SQLite, key case, a space after the separator and a ./ in the path do not change the
    // identity.
    EXPECT_EQ(journalIdentity(QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db")),
              journalIdentity(QStringLiteral("provider=sqlite; data source=/tmp/./x.db")));
}

TEST_F(SessionJournal, JournalsUnmatchedForThirtyDaysGoWithOneLineInTheRun) {
    ASSERT_TRUE(QDir().mkpath(LogJournal::folder()));
    for (int i = 0; i < 2; ++i) {
        // Journals under prefixes matching no run here, with start stamps and modification times
        // far past 30 days.
        QFile f(QDir(LogJournal::folder()).filePath(QStringLiteral("journal-%1.20200101-000000000.1.log").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(LogJournal::encode(at(QStringLiteral("sahipsiz"))));
        f.flush();
        f.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime);
    }
    FakeServices f;
    auto s = run(f, {});
    // Removing both is reported as the run's first line, with the count 2.
    EXPECT_EQ(s->MemLog.lines().at(0).LOG_ACIKLAMA,
              QStringLiteral("30 günden eski, sahibi bulunamayan 2 çalışma günlüğü dosyası silindi."));
    EXPECT_TRUE(inserted(f).isEmpty()) << "an unmatched journal is not handed back to this database";
}

TEST_F(SessionJournal, TheJournalIsGoneBeforeTheClosingMessageWaits) {
    FakeServices f;
    // Unlike run(), the Session exists before the host database is marked open, and startJournal
    // still makes a journal.
    auto s = std::make_unique<Session>(f.services(), CommandLine(args()));
    f.db.open_ = true;
    startJournal(*s);
    s->MemLog.open();
    s->pr_LogYaz(QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"));
    TebligatState& st = tebligatState(*s);
    // A failed-download flag and one pending record make FormClose show a message box. While it is
    // up, the test inspects the journal and the host.
    st.gETebligatIndirilemedi = true;
    st.MemTebligatList.open();
    TebligatRecord row;
    row.BELGE_NO = QStringLiteral("2024-0001");
    st.MemTebligatList.append(row);
    const QString path = journal(*s)->path();
    bool journalWhileWaiting = true;
    QStringList hostWhileWaiting;
    // Runs while the message box waits: records whether the journal file still exists and what the
    // host has received so far.
    f.dialogs.onBox = [&](const QString&) {
        journalWhileWaiting = QFile::exists(path);
        hostWhileWaiting = inserted(f);
    };
    shell(*s).FormClose();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_FALSE(journalWhileWaiting) << "a kill while the message waits hands nothing back twice";
    // The run's log line, the pending record's InsertTebligat and an UpdateFirmaId are all with
    // the host before the box.
    EXPECT_EQ(hostWhileWaiting, (QStringList{QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"),
                                             QStringLiteral("InsertTebligat"), QStringLiteral("UpdateFirmaId")}))
        << "everything is with the host before the message";
}

TEST_F(SessionJournal, NoJournalWithoutTheHostDatabase) {
    FakeServices f;
    Session s(f.services(), CommandLine(args()));
    startJournal(s);
    // Without an open host database, startJournal leaves the session with no journal.
    EXPECT_EQ(journal(s), nullptr);
}

} // namespace

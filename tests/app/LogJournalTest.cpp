// The run's journal: its lines on disk and back, the journals a run leaves when it never hands
// back, and a run that abandons its session and the next one on the same host database.
#include "runtime/LogJournal.h"
#include "session/Session.h"
#include "support/Fakes.h"
#include "app/Shell.h"
#include "session/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakeServices;

namespace {

// Builds a log line at one fixed instant that carries milliseconds, moved by msOffset, so lines
// appended in a loop get distinct, rising times and a round trip can check the milliseconds.
LogLine at(const QString& text, int msOffset = 0) {
    return LogLine{QDateTime(QDate(2024, 3, 7), QTime(9, 15, 30, 125)).addMSecs(msOffset), text};
}

// Keeps only the texts, in order, so journals can be compared by content while their times are
// ignored.
QStringList texts(const QVector<LogLine>& lines) {
    QStringList out;
    for (const LogLine& l : lines)
        out << l.LOG_ACIKLAMA;
    return out;
}

TEST(LogJournalLine, TextAndTimeComeBackAsWritten) {
    // A CR-LF pair, a real tab beside a literal backslash-n and a trailing backslash, an empty
    // text, and a long non-ASCII text: each must survive encode and decode unchanged.
    const QString cases[] = {
        QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"),
        QStringLiteral("Hata\r\nKullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."),
        QStringLiteral("tab\there, backslash \\n not a line feed, end \\"),
        QString(),
        QString(500, QChar(0x015F)),
    };
    for (const QString& text : cases) {
        const QByteArray bytes = LogJournal::encode(at(text));
        // Exactly one newline means encode escapes any line break inside the text, so a journal
        // file can be read back line by line.
        EXPECT_EQ(bytes.count('\n'), 1) << "one line per log line: " << text.toStdString();
        const std::optional<LogLine> back = LogJournal::decode(bytes);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(back->LOG_ACIKLAMA, text);
        EXPECT_EQ(back->TARIH, at(text).TARIH) << "milliseconds kept";
    }
}

TEST(LogJournalLine, WhatIsNotAJournalLineIsRefused) {
    // Refused in turn: no tab between time and text, a time that does not parse, a lone backslash
    // at the end, and an escape decode does not know.
    const char* cases[] = {
        "no tab at all\n",
        "yesterday\tsome text\n",
        "2024-03-07T09:15:30.125\tescape at the end \\\n",
        "2024-03-07T09:15:30.125\tunknown escape \\x\n",
    };
    for (const char* c : cases)
        EXPECT_FALSE(LogJournal::decode(QByteArray(c)).has_value()) << c;
}

class JournalFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The prefix depends on both the connection text and the company code; the test at 392 relies
    // on another code giving a different prefix in the same folder.
    const QString prefix = LogJournal::prefixFor(QStringLiteral("Provider=SQLite;Data Source=/x/company.db"),
                                                 QStringLiteral("00123"));
};

TEST_F(JournalFolder, AJournalLeftByAnEndedRunIsTakenOnceInOrder) {
    {
        LogJournal journal(dir.path(), prefix);
        ASSERT_TRUE(journal.open()) << journal.error().toStdString();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(journal.append(at(QStringLiteral("satır %1").arg(i), i)));
        // The run ends without handing back (the object goes, the file stays).
    }
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines),
              (QStringList{QStringLiteral("satır 0"), QStringLiteral("satır 1"), QStringLiteral("satır 2")}));
    EXPECT_TRUE(left->discard().isEmpty());
    // After discard(), a second take finds nothing, so each left journal is handed back only once.
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty()) << "handed back once";
}

TEST_F(JournalFolder, ALiveRunsJournalAndOtherCompaniesJournalsAreNotTaken) {
    LogJournal live(dir.path(), prefix);
    ASSERT_TRUE(live.open());
    live.append(at(QStringLiteral("canlı")));
    {
        LogJournal other(dir.path(), LogJournal::prefixFor(QStringLiteral("Provider=SQLite;Data Source=/x/company.db"),
                                                           QStringLiteral("00999")));
        ASSERT_TRUE(other.open());
        other.append(at(QStringLiteral("başka firma")));
    }
    // The open live journal and the journal under the other company's prefix are both left alone.
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty());
    // The hand-back removes it: nothing left afterwards either.
    ASSERT_TRUE(live.remove());
    EXPECT_FALSE(QFile::exists(live.path()));
    EXPECT_TRUE(LogJournal::takeLeftovers(dir.path(), prefix)->journals.isEmpty());
}

TEST_F(JournalFolder, DamagedLinesAreCountedAndTheRestKept) {
    // The file is written by hand under the prefix, so takeLeftovers treats it as left by an ended
    // run.
    const QString path = dir.filePath(prefix + QStringLiteral(".20240307-091530000.1.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(LogJournal::encode(at(QStringLiteral("ilk"))));
    f.write("garbage without a time\n");
    f.write(LogJournal::encode(at(QStringLiteral("son"))));
    // A last line with no newline counts as unreadable, as does the garbage line, which gives the
    // count of 2 below.
    f.write("2024-03-07T09:15");   // cut off by the kill
    f.close();
    auto left = LogJournal::takeLeftovers(dir.path(), prefix);
    ASSERT_EQ(left->journals.size(), 1);
    EXPECT_EQ(texts(left->journals.at(0).lines), (QStringList{QStringLiteral("ilk"), QStringLiteral("son")}));
    EXPECT_EQ(left->journals.at(0).unreadable, 2);
}

TEST_F(JournalFolder, AFolderThatCannotBeMadeFailsTheOpenWithAReason) {
    // A plain file where a folder is needed makes the journal path impossible to create, so open
    // fails with a reason and append then refuses.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogJournal journal(dir.filePath(QStringLiteral("not-a-folder/journals")), prefix);
    EXPECT_FALSE(journal.open());
    EXPECT_FALSE(journal.error().isEmpty());
    EXPECT_FALSE(journal.append(at(QStringLiteral("x"))));
}

// ---- the session's journal ----

const QString kPrevious = QStringLiteral("Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı.");

struct SessionJournal : ::testing::Test {
    QTemporaryDir home;
    // Journals go under XDG_DATA_HOME, so each test points it at its own temporary folder and
    // restores the old value afterwards.
    QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedXdg); }

    static QStringList args() {
        return {kLaunchToken, QStringLiteral("kod"), QStringLiteral("p"), QStringLiteral("s"),
                QStringLiteral("TebligatKontrol"), QStringLiteral("KullaniciGirisi"),
                QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"), QStringLiteral("00123"),
                QStringLiteral("/tmp/data/"), QString(), QString(), QString()};
    }
    // A run up to its log: the host database open, the journal started, lines written.
    static std::unique_ptr<Session> run(FakeServices& f, const QStringList& lines) {
        // Without an open host database no journal is started, as the last test shows.
        f.db.open_ = true;
        auto session = std::make_unique<Session>(f.services(), CommandLine(args()));
        // startJournal runs before the run's own lines; it is where an earlier run's journal
        // reaches the host, which is why those lines come first in the next run's inserts.
        startJournal(*session);
        session->MemLog.open();
        for (const QString& l : lines)
            session->pr_LogYaz(l);
        return session;
    }
    // The log rows the host database was given, in order.
    static QStringList inserted(const FakeServices& f) {
        QStringList out;
        // Log inserts show their text and any other statement shows its name, so the place of
        // UpdateFirmaId among the rows can be checked.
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
        firstTime = abandoned->MemLog.lines().at(0).TARIH;
        // Gone without its close: nothing went to the host.
        EXPECT_TRUE(inserted(first).isEmpty());
    }
    FakeServices second;
    auto next = run(second, {QStringLiteral("ikinci")});
    // Only the abandoned lines, the note about the previous run and UpdateFirmaId are written at
    // start; the new run's own line waits for FormClose.
    EXPECT_EQ(inserted(second), (QStringList{QStringLiteral("birinci 1"), QStringLiteral("birinci 2"), kPrevious,
                                             QStringLiteral("UpdateFirmaId")}));
    EXPECT_EQ(second.db.executed.at(0).second.value(QStringLiteral("TARIH")).toDateTime(), firstTime)
        << "the line keeps its own time";
    shell(*next).FormClose();
    // The first four rows are the hand-back done at start, so mid(4) keeps only what FormClose
    // wrote.
    EXPECT_EQ(inserted(second).mid(4), (QStringList{QStringLiteral("ikinci"), QStringLiteral("UpdateFirmaId")}));
    // Handed back: a third run finds nothing to hand back.
    FakeServices third;
    auto last = run(third, {});
    EXPECT_TRUE(inserted(third).isEmpty());
}

TEST_F(SessionJournal, AHandBackThatWroteNoLineKeepsTheJournalForTheNextRun) {
    {
        FakeServices first;
        // Every execute fails, so the hand-back at close writes nothing and the journal must be
        // kept for the next run.
        first.db.execError = QStringLiteral("bağlantı koptu");
        auto s = run(first, {QStringLiteral("yazılamayan")});
        shell(*s).FormClose();
    }
    FakeServices second;
    auto next = run(second, {});
    EXPECT_EQ(inserted(second).mid(0, 2), (QStringList{QStringLiteral("yazılamayan"), kPrevious}));
}

TEST_F(SessionJournal, AJournalThatCannotBeWrittenCostsTheRunOneLogLine) {
    // The data folder is a file: no journal can be made there.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // XDG_DATA_HOME is now a file, so no journal folder can be made under it.
    qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
    FakeServices f;
    auto s = run(f, {QStringLiteral("devam")});
    // The first of the two lines is the note that the journal could not be opened, and the second
    // is "devam".
    ASSERT_EQ(s->MemLog.lines().size(), 2);
    EXPECT_TRUE(s->MemLog.lines().at(0).LOG_ACIKLAMA.startsWith(QStringLiteral("Çalışma günlüğü dosyası açılamadı")));
    shell(*s).FormClose();
    // Three rows: the note, "devam" and UpdateFirmaId.
    EXPECT_EQ(inserted(f).size(), 3) << "the run goes on and hands back as ever";
}

TEST_F(SessionJournal, NoJournalWithoutTheHostDatabase) {
    // The fake database is left closed here, unlike in run(), so startJournal has no journal to
    // start.
    FakeServices f;
    Session s(f.services(), CommandLine(args()));
    startJournal(s);
    EXPECT_EQ(journal(s), nullptr);
}

} // namespace

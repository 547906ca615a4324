// Notifications the host database refuses at the hand-back: the other rows are stored, the person
// is told which were not (once everything is with the host), and the next check of the same
// host database and company stores them at its start, each once.
#include "app/Shell.h"
#include "operations/OperationTable.h"
#include "operations/tebligat/TebligatCheck.h"
#include "operations/tebligat/TebligatRecord.h"
#include "operations/tebligat/TebligatPending.h"
#include "operations/tebligat/TebligatRow.h"
#include "operations/tebligat/TebligatState.h"
#include "operations/tebligat/TebligatStatements.h"
#include "session/Session.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakeServices;

namespace {

// Every Session in these tests is built from this one command line. That gives them the same host
// database and company, which is what lets a later session find the rows an earlier one kept.
QStringList args() {
    return {kLaunchToken, QStringLiteral("kod"), QStringLiteral("p"), QStringLiteral("s"), QStringLiteral("TebligatKontrol"),
            QStringLiteral("KullaniciGirisi"), QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"),
            QStringLiteral("00123"), QStringLiteral("/tmp/data/"), QString(), QString(), QString()};
}

// The sender and type are fixed, and the number and file path follow no, so "2024-0002" gives
// "/tmp/data/2024-0002.pdf".
TebligatRecord note(const QString& no) {
    TebligatRecord row;
    row.GONDEREN_BIRIM = QStringLiteral("Kadıköy Vergi Dairesi");
    row.TEBLIG_BELGE_TURU = QStringLiteral("Ödeme Emri");
    row.BELGE_NO = no;
    row.BELGE_YOLU = QStringLiteral("/tmp/data/") + no + QStringLiteral(".pdf");
    return row;
}

// Collects the BELGE_NO of each executed InsertTebligat, in execution order. Other statements are
// skipped, so no inserts gives an empty list.
QStringList storedNumbers(const FakeServices& f) {
    QStringList out;
    for (const auto& [statement, params] : f.db.executed)
        if (statement == InsertTebligat)
            out << params.value(QStringLiteral("BELGE_NO")).toString();
    return out;
}

TEST(TebligatPending, ARefusedRowIsNamedOnceAndStoredByTheNextCheck) {
    {
        FakeServices f;
        f.db.open_ = true;
        // Only the insert of 2024-0002 gets an error text. Returning nullopt lets every other
        // statement run.
        f.db.refuse = [](const Statement& st, const QVariantMap& p) -> std::optional<QString> {
            if (st == InsertTebligat && p.value(QStringLiteral("BELGE_NO")) == QStringLiteral("2024-0002"))
                return QStringLiteral("Violation of UNIQUE KEY constraint");
            return std::nullopt;
        };
        Session s(f.services(), CommandLine(args()));
        s.MemLog.open();
        TebligatState& st = tebligatState(s);
        st.MemTebligatList.open();
        for (const char* no : {"2024-0001", "2024-0002", "2024-0003"})
            st.MemTebligatList.append(note(QString::fromLatin1(no)));
        // Closing the form is the hand-back. Rows 0001 and 0003 must reach the host even though
        // the row between them is refused.
        shell(s).FormClose();
        EXPECT_EQ(storedNumbers(f), (QStringList{QStringLiteral("2024-0001"), QStringLiteral("2024-0003")}));
        // Exactly one message is shown for the whole hand-back, naming the refused number.
        ASSERT_EQ(f.dialogs.texts().size(), 1);
        EXPECT_EQ(f.dialogs.texts().at(0), QStringLiteral("Şu e-Tebligat(lar) program veri tabanına kaydedilemedi: 2024-0002. "
                                                          "Bir sonraki e-Tebligat kontrolünde kaydedilecektir."));
    }
    // The next check: the kept row reaches the host at its start, with its own values, once.
    for (int start = 0; start < 2; ++start) {
        // Each pass gets fresh fakes, so executed holds only that pass's statements. The kept rows
        // outlive them, and pass 1 finding nothing proves the row was dropped once stored.
        FakeServices f;
        f.db.open_ = true;
        Session s(f.services(), CommandLine(args()));
        tebligatRow().startStep(s);
        if (start == 0) {
            ASSERT_EQ(storedNumbers(f), QStringList{QStringLiteral("2024-0002")});
            // The kept row's insert is the first statement of the check, and it carries the values
            // from the refused record, not only its number.
            EXPECT_EQ(f.db.executed.at(0).second.value(QStringLiteral("GONDEREN_BIRIM")).toString(),
                      QStringLiteral("Kadıköy Vergi Dairesi"));
            ASSERT_FALSE(s.MemLog.lines().isEmpty());
            // The log's first line reports how many rows from the previous check were stored.
            EXPECT_EQ(s.MemLog.lines().at(0).LOG_ACIKLAMA, QStringLiteral("Önceki kontrolde kaydedilemeyen 1 e-Tebligat kaydedildi."));
        } else {
            EXPECT_TRUE(storedNumbers(f).isEmpty()) << "stored once";
        }
    }
}

TEST(TebligatPending, ARowRefusedAgainStaysKeptAndAStoredOneGoes) {
    FakeServices first;
    first.db.open_ = true;
    Session s1(first.services(), CommandLine(args()));
    QString error;
    // Both rows are kept first. error receives the reason when keeping fails.
    ASSERT_TRUE(keepPendingTebligat(s1, {note(QStringLiteral("A")), note(QStringLiteral("B"))}, &error)) << error.toStdString();
    // The refusal is set only after the rows are kept, so only storing A fails while B goes
    // through.
    first.db.refuse = [](const Statement&, const QVariantMap& p) -> std::optional<QString> {
        if (p.value(QStringLiteral("BELGE_NO")) == QStringLiteral("A"))
            return QStringLiteral("database is locked");
        return std::nullopt;
    };
    storePendingTebligat(s1);
    EXPECT_EQ(storedNumbers(first), QStringList{QStringLiteral("B")});
    FakeServices second;
    second.db.open_ = true;
    Session s2(second.services(), CommandLine(args()));
    // A fresh session stores A, the one row still kept. With none left, the keep file is gone.
    storePendingTebligat(s2);
    EXPECT_EQ(storedNumbers(second), QStringList{QStringLiteral("A")});
    EXPECT_FALSE(QFile::exists(pendingTebligatPath(s2))) << "nothing left to keep";
}

TEST(TebligatPending, AKeptFileReadsBackAndADamagedOneReadsAsNone) {
    // The second number mixes non-ASCII letters, a double quote and a backslash, to check that
    // encoding escapes them and decoding restores them.
    const QVector<TebligatRecord> rows{note(QStringLiteral("2024/7")), note(QStringLiteral("şç\"\\"))};
    const QVector<TebligatRecord> back = decodePendingTebligat(encodePendingTebligat(rows));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(1).BELGE_NO, rows.at(1).BELGE_NO);
    EXPECT_EQ(back.at(1).BELGE_YOLU, rows.at(1).BELGE_YOLU);
    // An encoding cut to its first 30 characters decodes to no rows at all, not to a partial list.
    EXPECT_TRUE(decodePendingTebligat(encodePendingTebligat(rows).left(30)).isEmpty());
}

} // namespace

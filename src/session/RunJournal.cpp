#include "session/RunJournal.h"
#include "session/Session.h"

#include <memory>

#include <QDir>

namespace etb {

namespace {
const QString kPreviousRunEnded = QStringLiteral("Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı.");

// The run's own journal, and whether writing to it has failed.
struct JournalState {
    std::unique_ptr<LogJournal> journal;
    bool failed = false;
};
} // namespace

const LogJournal* journal(Session& session) { return session.state<JournalState>().journal.get(); }

void startJournal(Session& session) {
    JournalState& st = session.state<JournalState>();
    const CommandLine& cmd = session.cmd;
    const Services& s = session.s;
    ActivityLog& MemLog = session.MemLog;
    if (st.journal || !cmd.tokenOk() || !s.db.isOpen())
        return;
    const QString dir = LogJournal::folder();
    const QString prefix = LogJournal::prefixFor(cmd.connectionString(), cmd.klavuz());

    // The journals of runs that ended without handing back: their lines with their own times,
    // the line that says so, and the mark of a handed-back run.
    const std::unique_ptr<LogJournal::Leftovers> left = LogJournal::takeLeftovers(dir, prefix);
    for (const LogJournal::Left& journal : left->journals) {
        if (!journal.error.isEmpty()) {
            session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlük dosyası okunamadı: %1 (%2)")
                          .arg(QDir::toNativeSeparators(journal.path), journal.error));
            continue;
        }
        int refused = 0;
        QString firstError;
        auto insert = [&](const QDateTime& time, const QString& text) {
            try {
                s.db.exec(Statement::InsertLog, {{QStringLiteral("TARIH"), time}, {QStringLiteral("ACIKLAMA"), text}});
            } catch (const std::exception& e) {
                if (refused++ == 0)
                    firstError = QString::fromUtf8(e.what());
            }
        };
        for (const LogLine& line : journal.lines)
            insert(line.TARIH, line.LOG_ACIKLAMA);
        insert(QDateTime::currentDateTime(), kPreviousRunEnded);
        try {
            s.db.exec(Statement::UpdateFirmaId, {});
        } catch (const std::exception& e) {
            if (refused++ == 0)
                firstError = QString::fromUtf8(e.what());
        }
        if (journal.unreadable > 0)
            session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlüğünde okunamayan %1 satır atlandı.").arg(journal.unreadable));
        if (refused > 0)
            session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlüğü veri tabanına tam aktarılamadı (%1 hata): %2")
                          .arg(refused)
                          .arg(firstError));
    }
    // A journal whose lines have gone to the host (or could not be read at all) is not handed
    // back a second time.
    for (const QString& path : left->discard())
        session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlük dosyası silinemedi: %1").arg(QDir::toNativeSeparators(path)));

    // This run's journal, with the lines written so far.
    auto journal = std::make_unique<LogJournal>(dir, prefix);
    if (!journal->open()) {
        session.pr_LogYaz(QStringLiteral("Çalışma günlüğü dosyası açılamadı: %1").arg(journal->error()));
        return;
    }
    for (const LogLine& line : MemLog.lines())
        journal->append(line);
    st.journal = std::move(journal);
    MemLog.setJournal([&st, &MemLog](const LogLine& line) {
        if (st.failed || !st.journal || st.journal->append(line))
            return;
        st.failed = true;
        MemLog.pr_LogYaz(QStringLiteral("Çalışma günlüğü dosyaya yazılamadı: %1").arg(st.journal->error()));
    });
}

void endJournal(Session& session, bool handedBack) {
    JournalState& st = session.state<JournalState>();
    ActivityLog& MemLog = session.MemLog;
    if (!st.journal)
        return;
    MemLog.setJournal({});
    // Nothing reached the host: the next run hands this log back.
    if (!handedBack) {
        st.journal.reset();
        return;
    }
    if (!st.journal->remove())
        qWarning("the run's journal could not be removed: %s", qPrintable(st.journal->error()));
    st.journal.reset();
}

} // namespace etb

#include "session/RunJournal.h"
#include "session/Session.h"

#include "adapters/ConnectionString.h"

#include <memory>

#include <QDir>
#include <QFileInfo>

namespace etb {

namespace {
const QString kPreviousRunEnded = QStringLiteral("Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı.");
// Journals that no run has come back for in this many days go.
constexpr int kStaleJournalDays = 30;

// The run's own journal, and whether writing to it has failed.
struct JournalState {
    std::unique_ptr<LogJournal> journal;
    bool failed = false;
};
} // namespace

const LogJournal* journal(Session& session) { return session.state<JournalState>().journal.get(); }

QString journalIdentity(const QString& connectionString) {
    QMap<QString, QString> kv;
    try {
        kv = parseAdoPairs(connectionString);
    } catch (const std::exception&) {
        // Not a string of pairs: the database cannot be named apart from the string.
        return QStringLiteral("raw:") + connectionString;
    }
    auto value = [&kv](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (kv.contains(QString::fromLatin1(k)))
                return kv.value(QString::fromLatin1(k)).trimmed();
        return QString();
    };
    const QString provider = value({"provider"}).toLower();
    if (provider == QLatin1String("sqlite")) {
        const QString path = value({"data source", "datasource"});
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return QStringLiteral("sqlite:") + (canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    }
    QString server = value({"data source", "datasource", "server", "address", "addr", "network address"}).toLower();
    if (server.startsWith(QLatin1String("tcp:")))
        server = server.mid(4).trimmed();
    if (server.endsWith(QLatin1String(",1433")))
        server.chop(5);
    server.remove(QLatin1Char(' '));
    const QString database = value({"initial catalog", "database"}).toLower();
    return QStringLiteral("sqlserver:") + server + QLatin1Char('\x1f') + database;
}

namespace {

// One leftover journal handed back to the host line by line, each line recorded as handed back
// once the host took it; the line that says so and the mark of a handed-back run. What the host
// refuses stays in the journal for the next run.
void handBackLeftover(Session& session, LogJournal::Leftovers& left, int j) {
    const LogJournal::Left& journal = left.journals.at(j);
    HostDatabase& db = session.services.db;
    if (!journal.error.isEmpty()) {
        session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlük dosyası okunamadı: %1 (%2)")
                              .arg(QDir::toNativeSeparators(journal.path), journal.error));
        return;
    }
    if (journal.lines.isEmpty())
        return;   // every line is with the host already; the journal only has to go
    int refused = 0;
    QString firstError;
    auto insert = [&](const QDateTime& time, const QString& text) {
        try {
            db.exec(Statement::InsertLog, {{QStringLiteral("TARIH"), time}, {QStringLiteral("ACIKLAMA"), text}});
            return true;
        } catch (const std::exception& e) {
            if (refused++ == 0)
                firstError = QString::fromUtf8(e.what());
            return false;
        }
    };
    for (int i = 0; i < journal.lines.size(); ++i) {
        const LogLine& line = journal.lines.at(i);
        if (insert(line.TARIH, line.LOG_ACIKLAMA) && !left.markSent(j, journal.numbers.at(i)))
            session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlüğüne aktarılan satır işlenemedi: %1")
                                  .arg(QDir::toNativeSeparators(journal.path)));
    }
    if (refused == 0)
        insert(QDateTime::currentDateTime(), kPreviousRunEnded);
    try {
        db.exec(Statement::UpdateFirmaId, {});
    } catch (const std::exception& e) {
        if (refused++ == 0)
            firstError = QString::fromUtf8(e.what());
    }
    if (journal.unreadable > 0)
        session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlüğünde okunamayan %1 satır atlandı.").arg(journal.unreadable));
    if (refused > 0)
        session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlüğü veri tabanına tam aktarılamadı (%1 hata), "
                                         "aktarılamayan satırlar sonraki çalışmada aktarılacak: %2")
                              .arg(refused)
                              .arg(firstError));
}

// This run's journal, with the lines written so far; every later line is appended as written.
void openRunJournal(Session& session, const QString& dir, const QString& prefix) {
    JournalState& st = session.state<JournalState>();
    ActivityLog& MemLog = session.MemLog;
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

} // namespace

void startJournal(Session& session) {
    const JournalState& st = session.state<JournalState>();
    const CommandLine& cmd = session.cmd;
    if (st.journal || !cmd.tokenOk() || !session.services.db.isOpen())
        return;
    const QString dir = LogJournal::folder();
    const QString prefix = LogJournal::prefixFor(journalIdentity(cmd.connectionString()), cmd.klavuz());

    // The journals of runs that ended without handing back: their lines that have not reached
    // the host, with their own times.
    const std::unique_ptr<LogJournal::Leftovers> left = LogJournal::takeLeftovers(dir, prefix);
    for (int j = 0; j < left->journals.size(); ++j)
        handBackLeftover(session, *left, j);
    // A journal whose lines have all gone to the host (or could not be read at all) goes; one
    // that cannot be deleted keeps the record of what was sent, and is not handed back again.
    for (const QString& path : left->settle())
        session.pr_LogYaz(QStringLiteral("Önceki çalışmanın günlük dosyası silinemedi: %1").arg(QDir::toNativeSeparators(path)));
    // Journals of a database or company no run has come back for.
    if (const int stale = LogJournal::removeStale(dir, kStaleJournalDays); stale > 0)
        session.pr_LogYaz(QStringLiteral("%1 günden eski, sahibi bulunamayan %2 çalışma günlüğü dosyası silindi.")
                              .arg(kStaleJournalDays)
                              .arg(stale));
    openRunJournal(session, dir, prefix);
}

void markHandedBack(Session& session, int index) {
    JournalState& st = session.state<JournalState>();
    if (!st.journal)
        return;
    // From the first line handed back on, the log is what it is: later lines reach nobody.
    session.MemLog.setJournal({});
    if (!st.journal->markSent(index))
        qWarning("the run's journal could not record a line handed back: %s", qPrintable(st.journal->error()));
}

void endJournal(Session& session) {
    JournalState& st = session.state<JournalState>();
    if (!st.journal)
        return;
    session.MemLog.setJournal({});
    if (!st.journal->finish())
        qWarning("the run's journal could not be removed: %s", qPrintable(st.journal->error()));
    st.journal.reset();
}

} // namespace etb

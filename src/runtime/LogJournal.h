#pragma once
#include "runtime/ActivityLog.h"

#include <QFile>
#include <QLockFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace etb {

// The run's log on disk, line by line as it is written, so that a tool killed before its
// hand-back leaves its log behind: the next run for the same host database and company hands
// it back first. One journal per run, in the user's application data folder, named after a
// hash of the host database's identity (its server and database, never a credential) and the
// company key (nothing of either is readable in the name) and the run's start; a lock file
// beside it tells a live run's journal from one whose run has ended without handing back.
//
// Each line is "yyyy-MM-ddTHH:mm:ss.zzz<TAB>text" with backslash, tab, carriage return and
// line feed of the text escaped (\\ \t \r \n), written and flushed at once. A line without its
// line end (cut by a power loss) is no line.
//
// Beside the journal, "<journal>.sent" records which of its lines have reached the host (their
// numbers from 0, one a line, flushed as each one gets there): a journal is handed back line by
// line, and only what did not get there is handed back again. A journal goes once every line is
// with the host; one that cannot be deleted is emptied, and one that can be neither keeps its
// record, so that its lines are never handed back a second time.
class LogJournal {
public:
    // The folder of the journals (QStandardPaths::AppDataLocation, or its generic form when
    // the application has no name).
    static QString folder();
    // The name all journals of one host database and company begin with. The identity names
    // the database without credentials (the same database reached with another password is
    // the same database).
    static QString prefixFor(const QString& databaseIdentity, const QString& companyKey);

    // A journal of a new run in dir, not yet open.
    LogJournal(const QString& dir, const QString& prefix);
    ~LogJournal();
    LogJournal(const LogJournal&) = delete;
    LogJournal& operator=(const LogJournal&) = delete;

    // Takes the run's lock and creates the file. False with error() when either fails.
    bool open();
    bool isOpen() const { return file_.isOpen(); }
    // Appends one line, flushed. False with error() when the write failed (the journal is
    // closed then: one failure is said once, not once per line).
    bool append(const LogLine& line);
    // The lines written so far.
    int lineCount() const { return written_; }
    // Line `index` (from 0) has reached the host. False with error() when that could not be
    // recorded.
    bool markSent(int index);
    // Every line written has reached the host.
    bool allSent() const;
    // The run is over. When every line is with the host the journal goes (emptied when it
    // cannot be deleted); otherwise it stays, with its record of what got there, for the next
    // run. False with error() when a journal that should go could not be deleted.
    bool finish();
    QString path() const { return file_.fileName(); }
    QString error() const { return error_; }

    // ---- journals left behind ----
    struct Left {
        QString path;
        QVector<LogLine> lines;   // the lines that have not reached the host, in order
        QVector<int> numbers;     // their line numbers in the journal
        int unreadable = 0;       // lines that were not in the journal's form (skipped)
        QString error;            // the file could not be read ("" when it was)
    };
    // The journals of this prefix in dir whose run is over (their lock is free), oldest run
    // first, each read and locked for this run until the Leftovers go. A journal whose lock
    // another live run holds is not among them.
    class Leftovers {
    public:
        QVector<Left> journals;
        // Line `number` of journal `journal` (an index of journals) has reached the host.
        bool markSent(int journal, int number);
        // Each journal whose every line has reached the host goes (or is emptied when it cannot
        // be deleted); the others stay for the next run. The paths of journals that should
        // have gone and could not be deleted.
        QStringList settle();
        ~Leftovers();

    private:
        friend class LogJournal;
        std::vector<std::unique_ptr<QLockFile>> locks_;
        QVector<QSet<int>> sent_;
    };
    static std::unique_ptr<Leftovers> takeLeftovers(const QString& dir, const QString& prefix);

    // Removes the journals in dir of any prefix whose run is over and that were last written
    // more than maxAgeDays days ago (a database or company no run has come back for), with
    // what lies beside them. The number removed.
    static int removeStale(const QString& dir, int maxAgeDays);

    // One line of a journal and back; nothing for a text not in that form (a line without its
    // line end included).
    static QByteArray encode(const LogLine& line);
    static std::optional<LogLine> decode(const QByteArray& text);

private:
    QString dir_;
    QFile file_;
    std::unique_ptr<QLockFile> lock_;
    QString error_;
    int written_ = 0;
    QSet<int> sent_;
};

} // namespace etb

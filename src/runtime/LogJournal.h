#pragma once
#include "runtime/ActivityLog.h"

#include <QFile>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace etb {

// The run's log on disk, line by line as it is written, so that a tool killed before its
// hand-back leaves its log behind: the next run for the same host database and company hands
// it back first. One journal per run, in the user's application data folder, named after a
// hash of the connection string and the company key (nothing of either is readable in the
// name) and the run's start; a lock file beside it tells a live run's journal from one whose
// run has ended without handing back.
//
// Each line is "yyyy-MM-ddTHH:mm:ss.zzz<TAB>text" with backslash, tab, carriage return and
// line feed of the text escaped (\\ \t \r \n), written and flushed at once.
class LogJournal {
public:
    // The folder of the journals (QStandardPaths::AppDataLocation, or its generic form when
    // the application has no name).
    static QString folder();
    // The name all journals of one host database and company begin with.
    static QString prefixFor(const QString& connectionString, const QString& companyKey);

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
    // Closes and deletes the journal and its lock (the run has handed back). False with
    // error() when the file could not be deleted.
    bool remove();
    QString path() const { return file_.fileName(); }
    QString error() const { return error_; }

    // ---- journals left behind ----
    struct Left {
        QString path;
        QVector<LogLine> lines;
        int unreadable = 0;   // lines that were not in the journal's form (skipped)
        QString error;        // the file could not be read ("" when it was)
    };
    // The journals of this prefix in dir whose run is over (their lock is free), oldest run
    // first, each read and locked for this run until release() or discard(). A journal whose
    // lock another live run holds is not among them.
    class Leftovers {
    public:
        QVector<Left> journals;
        // Deletes each journal and its lock; the paths that could not be deleted.
        QStringList discard();
        ~Leftovers();

    private:
        friend class LogJournal;
        std::vector<std::unique_ptr<QLockFile>> locks_;
    };
    static std::unique_ptr<Leftovers> takeLeftovers(const QString& dir, const QString& prefix);

    // One line of a journal and back; nothing for a text not in that form.
    static QByteArray encode(const LogLine& line);
    static std::optional<LogLine> decode(const QByteArray& text);

private:
    QString dir_;
    QFile file_;
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};

} // namespace etb

/*
 * Runs the tool in a child process, follows the log lines it reports over its standard output, and
 * kills it with SIGKILL at the moment a `Kill` describes. Afterwards it reads the killed run's
 * journals and the host's log table and takes whichever of the three witnesses is longest as what
 * the run logged. Every witness must be a prefix of that longest one; any disagreement, or a child
 * that could not start or died on its own without closing, is added to `broken`.
 */
#include "KilledRun.h"

#include "runtime/LogJournal.h"
#include "support/ToolRun.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace soak {

namespace {

// The lines of the killed run's journal (every journal in the folder: each run has a folder of
// its own), in order, as the kill left them.
QStringList journalLines() {
    QStringList lines;
    const QDir folder(etb::LogJournal::folder());
    // Journals are read in file-name order, so several journals are concatenated in that order.
    for (const QString& name : folder.entryList({QStringLiteral("journal-*.log")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The newline removed by `split` is put back before decoding; pieces that decode to
        // nothing, such as the empty tail or a line cut short by the kill, add no line.
        for (const QByteArray& text : f.readAll().split('\n'))
            if (const auto line = etb::LogJournal::decode(text + '\n'))
                lines << line->LOG_ACIKLAMA;
    }
    return lines;
}

QStringList hostLog(ToolRun& run) {
    QStringList lines;
    // Ordering by ID gives the rows in insertion order, so the result can be compared as a prefix
    // with the other witnesses.
    for (const QVariantMap& row : run.query(QStringLiteral("SELECT ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID")))
        lines << row.value(QStringLiteral("ACIKLAMA")).toString();
    return lines;
}

bool startsWith(const QStringList& whole, const QStringList& part) {
    // An empty `part` is always a prefix; for example, [a,b] is a prefix of [a,b,c], but [a,c] is
    // not.
    return part.size() <= whole.size() && whole.mid(0, part.size()) == part;
}

} // namespace

KilledRun runAndKill(ToolRun& run, const QStringList& arguments, const etb::Control& button, const Kill& kill,
                     int limitMs) {
    KilledRun k;
    QElapsedTimer clock;
    clock.start();
    QProcess child;
    child.setProgram(QStringLiteral(ETB_KILLABLE_RUN));
    // The argument order must match what the killable program reads: seven fixed values, then the
    // host's arguments.
    child.setArguments(QStringList{run.site.applicationRoot().toString(), run.site.portalRoot().toString(),
                                   run.workDir(), QString::number(run.timeScale()),
                                   QCoreApplication::applicationName(), QCoreApplication::organizationName(),
                                   button.name()} +
                       arguments);
    QStringList reported;
    QByteArray pending, errors;
    const auto take = [&](const QByteArray& bytes) {
        pending += bytes;
        // Only complete lines are consumed, and a partial line waits in `pending` for more bytes.
        // Because of this, a line cut by the kill is never parsed.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("L "))
                reported << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2)));
            else if (line == "C")
                k.closed = true;
        }
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] { take(child.readAllStandardOutput()); });
    QObject::connect(&child, &QProcess::readyReadStandardError, &child,
                     [&] { errors = (errors + child.readAllStandardError()).right(4000); });
    child.start();
    if (!child.waitForStarted(10000)) {
        k.broken << QStringLiteral("the killed run could not be started: ") + child.errorString();
        return k;
    }
    const auto ended = [&] { return child.state() == QProcess::NotRunning; };
    // Its line, or the quiet after its last line when it logs no more (a form left to the person).
    QElapsedTimer quiet;
    quiet.start();
    qsizetype seen = 0;
    etb::test::waitUntil("the killed run's log line", [&] {
        if (reported.size() != seen) {
            seen = reported.size();
            quiet.restart();
        }
        // The quiet spell only counts once at least one line has arrived. A run that never logs is
        // waited for until it ends or `limitMs` runs out.
        return reported.size() >= kill.afterLine || ended() || (seen > 0 && quiet.elapsed() > kill.quietMs);
    }, limitMs);
    etb::test::waitUntil("the kill moment", ended, kill.extraMs);
    if (ended()) {
        k.endedFirst = true;
    } else {
        child.kill();   // SIGKILL
        child.waitForFinished(10000);
        // `killed` is set only when the child reports a crash exit after the kill. A child that
        // finished first leaves it false.
        k.killed = child.exitStatus() == QProcess::CrashExit;
    }
    // What the pipe still held at the kill (a line cut by the kill is no line).
    take(child.readAllStandardOutput());
    k.seconds = clock.elapsed() / 1000.0;
    k.where = reported.isEmpty() ? QStringLiteral("(before its first line)") : reported.last();
    // A child that ended by itself with a clean exit code and no "C" line is not reported here.
    if (k.endedFirst && !k.closed && (child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0))
        k.broken << QStringLiteral("the run to be killed ended by itself without closing (%1 %2): %3")
                        .arg(child.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed,") : QStringLiteral("exit"))
                        .arg(child.exitCode())
                        .arg(QString::fromLocal8Bit(errors.right(600)));

    // The longest witness is what the run logged; the others must be its start.
    const QStringList journal = journalLines();
    const QStringList host = hostLog(run);
    // The journal is longer than the host's log when some logged lines never reached the host, so
    // the next run must hand them back.
    k.handsBack = journal.size() > host.size();
    k.lines = reported;
    // A witness replaces the current one only when it is strictly longer, so on equal lengths the
    // reported lines are kept.
    for (const QStringList* w : {&journal, &host})
        if (w->size() > k.lines.size())
            k.lines = *w;
    const std::pair<const char*, const QStringList*> witnesses[] = {
        {"the lines it reported", &reported}, {"its journal", &journal}, {"the host's log", &host}};
    for (const auto& [name, lines] : witnesses)
        if (!startsWith(k.lines, *lines))
            k.broken << QStringLiteral("the killed run's witnesses disagree: %1 (%2 lines) is not the start of what it "
                                       "logged (%3 lines)")
                            .arg(QLatin1String(name))
                            .arg(lines->size())
                            .arg(k.lines.size());
    return k;
}

} // namespace soak

#pragma once
#include <QString>

namespace etb {

class Session;

// What kind of thing went wrong in a run.
enum class FailureKind {
    NotThere,       // an element, list or answer a step awaited did not come within its limit
    NoAnswer,       // the site did not answer the login within its limit
    SiteAlert,      // the site answered with an alert
    LoadError,      // a page failed to load
    BrowserEnded,   // a browser view's renderer process ended
    PageError,      // a page could not be read or worked (its script failed)
    NotTaken,       // values, rows or documents the site or the host did not take
    Unexpected,     // an error no step handled
};

// How the person is told.
enum class MessageKind { Info, Error, Plain };

// One failure of a run, as the step that met it describes it: where, what it awaited or did,
// and what the run says and does about it. Whatever the kind, the failure takes one road
// (sayFailure): the log line, the evidence, the message, the safe logout, the run's flag and
// the close, each only where the failure asks for it.
struct RunFailure {
    FailureKind kind = FailureKind::Unexpected;
    // The step that met it and what it awaited (for whoever reads the evidence), e.g.
    // "pr_OturumAc: the site's answer to the login".
    QString where{};
    // The run's log line ("": the line was written where the failure was seen, e.g. by the
    // browser's own report).
    QString logLine{};
    // The person's message ("": none now; a batch tells its failures together at its end).
    QString message{};
    MessageKind messageKind = MessageKind::Info;
    // The run logs out of the site (safely: a courtesy that cannot fail the run).
    bool logsOut = false;
    // The run is marked failed (gHataOlustu): every later step of it stops.
    bool endsRun = false;
    // The program closes after the message.
    bool closes = false;
    // The evidence of the run is kept (not when the data folder itself takes no file: the
    // evidence would have to go there too).
    bool keepsEvidence = true;
};

// The run's failure said aloud, in this order: its log line, the evidence of the run (once per
// run), the message, the safe logout, the run's failure flag, the close.
void sayFailure(Session& session, const RunFailure& failure);

// The folder the run's evidence went to ("" when none was kept).
QString evidenceFolder(Session& session);

// The usual failure of a step whose element, list or answer never came: the log line and the
// message given, a logout, the run marked failed.
RunFailure endedRun(FailureKind kind, const QString& where, const QString& logLine, const QString& message);
// A failure the run goes on after (one row, one company, one field): the log line, the evidence
// and, when given, the message.
RunFailure goesOn(FailureKind kind, const QString& where, const QString& logLine, const QString& message = {});

} // namespace etb

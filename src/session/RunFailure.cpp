#include "session/RunFailure.h"

#include "session/Evidence.h"
#include "session/RunState.h"
#include "session/Session.h"

namespace etb {

namespace {

// The kind, as the evidence names it before the failed step.
QString kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::NotThere: return QStringLiteral("not there");
    case FailureKind::NoAnswer: return QStringLiteral("no answer");
    case FailureKind::SiteAlert: return QStringLiteral("the site's alert");
    case FailureKind::LoadError: return QStringLiteral("a page load error");
    case FailureKind::BrowserEnded: return QStringLiteral("a browser process ended");
    case FailureKind::PageError: return QStringLiteral("a page error");
    case FailureKind::NotTaken: return QStringLiteral("not taken");
    case FailureKind::Unexpected: return QStringLiteral("an error no step handled");
    }
    return QStringLiteral("a failure");
}

} // namespace

void sayFailure(Session& session, const RunFailure& failure) {
    if (!failure.logLine.isEmpty())
        session.pr_LogYaz(failure.logLine);
    if (failure.keepsEvidence)
        keepEvidence(session, kindName(failure.kind) + QStringLiteral(": ") + failure.where);
    if (!failure.message.isEmpty() && (failure.endsRun || failure.closes))
        runState(session).markFailureSaid();
    if (!failure.message.isEmpty()) {
        switch (failure.messageKind) {
        case MessageKind::Info:
            BilgiMesaji(session.services.dialogs, failure.message);
            break;
        case MessageKind::Error:
            HataMesaji(session.services.dialogs, failure.message);
            break;
        case MessageKind::Plain:
            session.services.dialogs.plainMessage(failure.message);
            break;
        }
    }
    if (failure.logsOut)
        session.driver.pr_GuvenliCikis();
    if (failure.endsRun)
        runState(session).markFailed();
    if (failure.closes)
        session.services.ui.requestClose();
}

RunFailure endedRun(FailureKind kind, const QString& where, const QString& logLine, const QString& message) {
    return RunFailure{.kind = kind, .where = where, .logLine = logLine, .message = message, .logsOut = true, .endsRun = true};
}

RunFailure goesOn(FailureKind kind, const QString& where, const QString& logLine, const QString& message) {
    return RunFailure{.kind = kind, .where = where, .logLine = logLine, .message = message};
}

} // namespace etb

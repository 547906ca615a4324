#pragma once
#include "session/Controls.h"
#include "session/LoginKind.h"

#include <QString>
#include <optional>

namespace etb {

class Session;

// How the login prologue differs from one operation to the next.
struct PrologueVariant {
    bool timeoutLogs = true;            // the time-out message is also logged
    bool timeoutSafeLogout = false;     // the time-out logs out safely before the abort
    bool hideBeforeWait = false;        // the form is hidden before the wait
    bool checksFirst = false;           // field checks before the indicators start; no report step
    bool hideOnSuccess = false;
    std::optional<Page> pageOnSuccess = std::nullopt;
    bool maximizeOnSuccess = false;
    bool stopIndicatorsOnSuccess = false;
    bool logSuccess = true;
    bool clearsLoginHata = false;
};

// What the run context knows of the operation it runs, copied from the operation's row of the
// operations table at start-up: what the login and the Enter rule need.
struct RunningOperation {
    QString keyword{};          // the row's keyword (the default row's for an unknown keyword)
    QString button{};           // its button on the user-code login page, by name ("": none)
    QString buttonTC{};         // its button on the T.C. identity login page (likewise)
    PrologueVariant prologue{}; // how its login prologue differs
};

// Runs an operation's handler, unless an operation runs already: a second run must not start
// inside the first.
void runOperation(Session& session, void (*run)(Session&));
// The login kind of argument 6.
LoginKind loginKind(const Session& session);

} // namespace etb

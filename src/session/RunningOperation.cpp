/*
 * Runs one operation's handler at a time; a local guard object clears the running flag when the
 * handler returns or throws, so a later operation can start.
 */
#include "session/RunningOperation.h"

#include "session/RunState.h"
#include "session/Session.h"

namespace etb {

void runOperation(Session& session, void (*run)(Session&)) {
    RunState& rs = runState(session);
    if (rs.operationRunning() || !run)
        return;
    rs.operationStarts();
    struct Done {
        Session& session;
        ~Done() { runState(session).operationEnds(); }
    } done{session};
    run(session);
}

LoginKind loginKind(const Session& session) { return loginKindFor(session.cmd.loginKind()); }

} // namespace etb

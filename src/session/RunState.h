#pragma once
#include "session/Session.h"

#include <QString>

namespace etb {

// What every step of a run may read or set beyond the command line: the run's failure flag,
// the fields the start-up fills from the command line, and where the run stands.
struct RunState {
    bool gHataOlustu = false;
    QString gKlavuz;          // the company key (argument 8)
    QString gKlavuzListesi;   // the companies of a batch (argument 12)
    QString gAnaDizin;        // the data root (argument 9)
    // An operation's handler runs (its pumped waits let clicks and Enter through).
    bool operationRunning = false;
    // The close has begun its hand-back (it runs once per run).
    bool closeHandled = false;
    // The close has written the log (or will write none): later lines reach nobody.
    bool logHandedBack = false;
    // The operation has handed its page to the person (a filled contract form, the merge page,
    // the plain login): from then on the run is the person's, and a browser process that dies
    // does not close the tool.
    bool pageHandedOver = false;
};
inline RunState& runState(Session& session) { return session.state<RunState>(); }

} // namespace etb

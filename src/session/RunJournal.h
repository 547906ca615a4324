#pragma once
// The run's journal: every log line on disk as it is written, handed back by the next run
// when this one never reached its own hand-back (killed, crashed, switched off).
#include "runtime/LogJournal.h"

namespace etb {

class Session;

// With the host database open: hands back the journals of earlier runs for this database and
// company that never handed back, then keeps this run's log in a journal of its own.
void startJournal(Session& session);
// The hand-back has written the log (handedBack) or could write none of it: the journal goes,
// or stays for the next run.
void endJournal(Session& session, bool handedBack);
// This run's journal (none: not kept).
const LogJournal* journal(Session& session);

} // namespace etb

#pragma once
// The run's journal: every log line on disk as it is written, handed back by the next run
// when this one never reached its own hand-back (killed, crashed, switched off).
#include "runtime/LogJournal.h"

namespace etb {

class Session;

// With the host database open: hands back the journals of earlier runs for this database and
// company that never handed back, then keeps this run's log in a journal of its own.
void startJournal(Session& session);
// Line `index` of the run's log has reached the host (the hand-back, line by line).
void markHandedBack(Session& session, int index);
// The hand-back is over: the journal goes when every one of its lines reached the host; the
// lines the host refused stay in it for the next run, which hands back only those.
void endJournal(Session& session);
// The identity of the host database a connection string names, without credentials: the
// SQLite file, or the SQL Server's server and database (letter case, "tcp:" and the default
// port aside). Journals of one identity and company are one run's and the next's.
QString journalIdentity(const QString& connectionString);
// This run's journal (none: not kept).
const LogJournal* journal(Session& session);

} // namespace etb

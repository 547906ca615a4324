#pragma once
#include "operations/pos/PosList.h"
#include "session/Session.h"

namespace etb {

// The POS query's own state in a run.
struct PosState {
    // The result rows read (opened by the first read, never emptied).
    PosList MemPos;
    // The period asked for by the command line: month ("03") and year.
    QString gPosDonemAy;
    QString gPosDonemYil;
};

inline PosState& posState(Session& session) { return session.state<PosState>(); }

} // namespace etb

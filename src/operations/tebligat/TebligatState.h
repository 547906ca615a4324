#pragma once
#include "session/Session.h"
#include "operations/tebligat/TebligatList.h"

namespace etb {

// The e-notification check's own state in a run.
struct TebligatState {
    // The tool was started for the e-notification check (its documents are saved as they come).
    bool gETebligatKontrolIcinAcildi = false;
    TebligatList MemTebligatList;
    // A document may be missing: the host is told at the hand-back.
    bool gETebligatIndirilemedi = false;
    // Notifications the host refused at the hand-back, and why they could not be kept on disk
    // for the next check ("" when they were).
    QVector<TebligatRow> refusedRows;
    QString refusedNotKept;
    // Download bookkeeping of the download phase: the row whose button was clicked and is
    // waiting for its download event (-1: none waits).
    int downloadWaitingRow = -1;
    bool downloadEventArrived = false;
};

inline TebligatState& tebligatState(Session& session) { return session.state<TebligatState>(); }

} // namespace etb

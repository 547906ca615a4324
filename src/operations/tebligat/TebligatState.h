#pragma once
#include "session/Session.h"
#include "operations/tebligat/TebligatList.h"
#include "session/Progress.h"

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
    QVector<TebligatRecord> refusedRows;
    QString refusedNotKept;
    // Download bookkeeping of the download phase: the row whose button was clicked and is
    // waiting for its download event (-1: none waits).
    int downloadWaitingRow = -1;
    bool downloadEventArrived = false;
    // What the check is doing, shown while it runs (none outside the check's handler).
    RunProgress* progress = nullptr;
};

// The check's stage, shown to the person while it runs.
inline void showStage(TebligatState& st, const QString& text) {
    if (st.progress)
        st.progress->stage(text);
}
// "3 / 12 — <belge türü> <belge no>": the notification being opened or saved.
inline void showNotification(TebligatState& st, int i) {
    if (st.progress && i >= 0 && i < st.MemTebligatList.count()) {
        const TebligatRecord& row = st.MemTebligatList.rows().at(i);
        st.progress->at(i + 1, st.MemTebligatList.count(), row.TEBLIG_BELGE_TURU + QLatin1Char(' ') + row.BELGE_NO);
    }
}

inline TebligatState& tebligatState(Session& session) { return session.state<TebligatState>(); }

} // namespace etb

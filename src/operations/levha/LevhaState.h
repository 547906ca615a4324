#pragma once
#include "operations/levha/LevhaDosyalari.h"
#include "operations/levha/VergiLevhasiList.h"
#include "session/Session.h"

#include <QVector>
#include <optional>

namespace etb {

// The tax plate batch's own state in a run.
struct LevhaState {
    // MemVergiLevhasi: the plates of the company being processed.
    QVector<VergiLevhasiRow> MemVergiLevhasi;
    // The last query whose answer was read: a later query's read showing the same plates
    // still shows this answer.
    std::optional<LevhaOkumasi> sonCevap;
    // The company whose "Görüntüle" was pressed and whose plate has not arrived yet, with the
    // naming fields of that press; empty while nobody waits (a download then is dropped).
    std::optional<LevhaAdlandirma> bekleyen;
    // Counts the presses; a queued save marks its press done only while no later press came.
    quint64 basim = 0;
    bool indirmeGeldi = false;   // the awaited download event has come
    bool indirmeBitti = false;   // its save has ended (saved or failed)
};

inline LevhaState& levhaState(Session& session) { return session.state<LevhaState>(); }

// The company's "Görüntüle" is being pressed now: the plate that answers it is filed under
// these naming fields, whenever it arrives, as long as the company still waits for it.
inline void levhaBekle(Session& session, const LevhaAdlandirma& adlandirma) {
    LevhaState& st = levhaState(session);
    st.bekleyen = adlandirma;
    ++st.basim;
    st.indirmeGeldi = false;
    st.indirmeBitti = false;
}

} // namespace etb

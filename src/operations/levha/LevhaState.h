#pragma once
#include "operations/levha/LevhaFiles.h"
#include "operations/levha/LevhaList.h"
#include "session/Session.h"

#include <QVector>
#include <optional>

namespace etb {

// The tax plate batch's own state in a run.
struct LevhaState {
    // The tax plate operation runs (its plates are saved as they arrive).
    bool gEVergiLevhasi = false;
    // The plate year asked for by the command line (its POS year argument).
    QString gPosDonemYil;
    // The approval year and time of the plate being fetched.
    QString gVergiLevhasiYil;
    QString gVergiLevhasiTarih;
    // The lines of the plates saved, for the closing message.
    QStringList gEVergiLevhasiIndirilenFirmaListesi;
    // MemVergiLevhasi: the plates of the company being processed.
    QVector<LevhaRecord> MemVergiLevhasi;
    // The companies whose plate could not be had (a step ran out of time, an element never
    // came, the download failed): their lines close the batch's message.
    QStringList failures;
    // The company whose "Görüntüle" was pressed and whose plate has not arrived yet, with the
    // naming fields of that press; empty while nobody waits (a download then is dropped).
    std::optional<LevhaNaming> awaited;
    // Counts the presses; a queued save marks its press done only while no later press came.
    quint64 presses = 0;
    bool downloadArrived = false;   // the awaited download event has come
    bool saveEnded = false;   // its save has ended (saved or failed)
};

inline LevhaState& levhaState(Session& session) { return session.state<LevhaState>(); }

// The company's "Görüntüle" is being pressed now: the plate that answers it is filed under
// these naming fields, whenever it arrives, as long as the company still waits for it.
inline void awaitLevha(Session& session, const LevhaNaming& naming) {
    LevhaState& st = levhaState(session);
    st.awaited = naming;
    ++st.presses;
    st.downloadArrived = false;
    st.saveEnded = false;
}

} // namespace etb

// A browser view whose renderer process died: its page answers nothing any more, so the run
// cannot go on and must not wait for it until a limit.
#include "session/Session.h"

namespace etb {

void Session::browserProcessEnded(const QString& view, const QString& how) {
    // After the hand-back the views are going anyway.
    if (closeHandled_)
        return;
    pr_LogYaz(QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı (%1: %2). Program sonlandırılacak.").arg(view, how));
    // A running operation stops at its next test of the flag; the close ends its waits.
    gHataOlustu = true;
    keepEvidence(QStringLiteral("%1: the page's renderer process ended (%2)").arg(view, how));
    BilgiMesaji(s.dialogs, QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı!... Program sonlandırılacak."));
    s.ui.requestClose();
}

} // namespace etb

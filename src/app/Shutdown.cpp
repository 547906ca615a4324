#include "app/Shutdown.h"

#include "login/LoginFlow.h"
#include "login/Portal.h"
#include "login/ViewEvents.h"
#include "operations/OperationTable.h"
#include "session/RunJournal.h"
#include "session/RunState.h"
#include "session/Session.h"

namespace etb {

Shutdown::Shutdown(Session& session) : session_(session), s(session.services), driver(session.driver) {}

void Shutdown::run() {
    // A close may be requested several times in one run (an alert's close followed by the
    // prologue's); the hand-back runs once.
    RunState& state = runState(session_);
    if (!state.beginClose())
        return;
    // Nothing goes back to a host that did not start the tool.
    if (!session_.cmd.tokenOk()) {
        state.logGoesBack();
        return;
    }
    logOut();
    // Nothing to write without the host database.
    if (!s.db.isOpen()) {
        state.logGoesBack();
        return;
    }
    // Lines logged from here on reach nobody.
    state.logGoesBack();
    const Refused refused = handBackLog();
    const OperationRow& row = operationFor(session_.cmd.keyword());
    // The operation's own part (the notifications found).
    if (const auto handBack = row.handBack)
        session_.guard([this, handBack] { handBack(session_); });
    // The completion mark.
    session_.guard([this] { s.db.exec(Statement::UpdateFirmaId, {}); });
    // Everything is with the host: the run's journal goes now, before anything can wait for
    // the person, so that a tool ended while a closing message waits hands nothing back twice.
    // The lines the host refused stay in it for the next run.
    endJournal(session_);
    if (refused.count > 0)
        s.dialogs.plainMessage(refused.firstError);
    if (const auto said = row.handBackSaid)
        session_.guard([this, said] { said(session_); });
}

void Shutdown::logOut() {
    // A login the site answered after its wait had given up is logged out of as well.
    if (loginFlow(session_).gGirisBasarili() || viewEvents(session_).tokenAddressSeen())
        session_.guard([this] { driver.pr_GuvenliCikis(); });
    if (portalState(session_).gInteraktifVergiDairesineGirisYapildi())
        session_.guard([this] { portalLogout(session_); });
}

Shutdown::Refused Shutdown::handBackLog() {
    // A refused line does not keep the others back, and the user hears of it once (not once
    // per line).
    Refused refused;
    if (!session_.MemLog.isOpen())
        return refused;
    const QVector<LogLine> lines = session_.MemLog.lines();
    for (int i = 0; i < lines.size(); ++i) {
        try {
            s.db.exec(Statement::InsertLog, {{QStringLiteral("TARIH"), lines.at(i).TARIH},
                                             {QStringLiteral("ACIKLAMA"), lines.at(i).LOG_ACIKLAMA}});
            markHandedBack(session_, i);
        } catch (const std::exception& e) {
            if (refused.count++ == 0)
                refused.firstError = QString::fromUtf8(e.what());
        }
    }
    return refused;
}

} // namespace etb

#include "login/Portal.h"
#include "app/Shell.h"
#include "login/LoginFlow.h"
#include "login/ViewEvents.h"
#include "session/RunJournal.h"
#include "session/RunState.h"
#include "operations/Registry.h"

namespace etb {

void Shell::BtnKapatClick() {
    session_.pr_LogYaz(QStringLiteral("Program kullanıcı tarafından sonlandırıldı."));
    s.ui.requestClose();
}

void Shell::FormKeyDownShiftF9() { s.dialogs.plainMessage(gParametreList); }

void Shell::FormClose() {
    // A close may be requested several times in one run (an alert's close followed by the
    // prologue's); the hand-back runs once.
    RunState& run = runState(session_);
    if (run.closeHandled)
        return;
    run.closeHandled = true;
    // Nothing goes back to a host that did not start the tool.
    if (!session_.cmd.tokenOk()) {
        run.logHandedBack = true;
        return;
    }
    // Logouts; nothing waits for the site's answer beyond the click itself. A login
    // the site answered after its wait had given up is logged out of as well.
    if (loginFlow(session_).gGirisBasarili || viewEvents(session_).tokenAddressSeen)
        session_.guard([this] { driver.pr_GuvenliCikis(); });
    if (portalState(session_).gInteraktifVergiDairesineGirisYapildi)
        session_.guard([this] { portalLogout(session_); });
    // Nothing to write without the host database.
    if (!s.db.isOpen()) {
        run.logHandedBack = true;
        return;
    }
    // The log, line by line, each line recorded in the run's journal as handed back once the
    // host took it. A refused line does not keep the others back, and the user hears of it
    // once (not once per line). Lines logged from here on reach nobody.
    run.logHandedBack = true;
    int refused = 0;
    QString firstError;
    if (session_.MemLog.isOpen()) {
        const QVector<LogLine> lines = session_.MemLog.lines();
        for (int i = 0; i < lines.size(); ++i) {
            try {
                s.db.exec(Statement::InsertLog, {{QStringLiteral("TARIH"), lines.at(i).TARIH},
                                                 {QStringLiteral("ACIKLAMA"), lines.at(i).LOG_ACIKLAMA}});
                markHandedBack(session_, i);
            } catch (const std::exception& e) {
                if (refused++ == 0)
                    firstError = QString::fromUtf8(e.what());
            }
        }
    }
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
    if (refused > 0)
        s.dialogs.plainMessage(firstError);
    if (const auto said = row.handBackSaid)
        session_.guard([this, said] { said(session_); });
}

} // namespace etb

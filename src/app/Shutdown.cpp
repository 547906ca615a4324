#include "login/Portal.h"
#include "session/Session.h"
#include "operations/Registry.h"

namespace etb {

void Session::BtnKapatClick() {
    pr_LogYaz(QStringLiteral("Program kullanıcı tarafından sonlandırıldı."));
    s.ui.requestClose();
}

void Session::FormKeyDownShiftF9() { s.dialogs.plainMessage(gParametreList); }

void Session::FormClose() {
    // A close may be requested several times in one run (an alert's close followed by the
    // prologue's); the hand-back runs once.
    if (closeHandled_)
        return;
    closeHandled_ = true;
    // Nothing goes back to a host that did not start the tool.
    if (!cmd.tokenOk()) {
        logHandedBack_ = true;
        return;
    }
    // Logouts; nothing waits for the site's answer beyond the click itself. A login
    // the site answered after its wait had given up is logged out of as well.
    if (gGirisBasarili || tokenAddressSeen)
        guard([this] { pr_GuvenliCikis(); });
    if (portalState(*this).gInteraktifVergiDairesineGirisYapildi)
        guard([this] { portalLogout(*this); });
    // Nothing to write without the host database.
    if (!s.db.isOpen()) {
        logHandedBack_ = true;
        return;
    }
    // The log, line by line. A refused line does not keep the others back, and the user
    // hears of it once (not once per line). Lines logged from here on reach nobody.
    logHandedBack_ = true;
    int refused = 0;
    if (MemLog.isOpen()) {
        QString firstError;
        for (const LogLine& line : MemLog.lines()) {
            try {
                s.db.exec(Statement::InsertLog, {{QStringLiteral("TARIH"), line.TARIH},
                                                 {QStringLiteral("ACIKLAMA"), line.LOG_ACIKLAMA}});
            } catch (const std::exception& e) {
                if (refused++ == 0)
                    firstError = QString::fromUtf8(e.what());
            }
        }
        if (refused > 0)
            s.dialogs.plainMessage(firstError);
    }
    // The operation's own part (the notifications found).
    if (const auto handBack = operationFor(cmd.keyword()).handBack)
        guard([this, handBack] { handBack(*this); });
    // The completion mark.
    guard([this] { s.db.exec(Statement::UpdateFirmaId, {}); });
    // The log is with the host: the run's journal goes (it stays when not one line got there).
    endJournal(MemLog.lines().isEmpty() || refused < MemLog.lines().size());
}

} // namespace etb

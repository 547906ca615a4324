/*
 * Forwards the main form's events to the start-up, the close request, a plain message of the kept
 * arguments and the shutdown. gParametreList is filled only once FormShow has run.
 */
#include "app/Shell.h"

#include "app/Shutdown.h"
#include "app/StartUp.h"

namespace etb {

Shell::Shell(Session& session) : session_(session), s(session.services) {}

Shell& shell(Session& session) { return session.state<Shell>(); }

void Shell::FormShow() { StartUp(session_).run(gParametreList); }

void Shell::BtnKapatClick() {
    session_.pr_LogYaz(QStringLiteral("Program kullanıcı tarafından sonlandırıldı."));
    s.ui.requestClose();
}

void Shell::FormKeyDownShiftF9() { s.dialogs.plainMessage(gParametreList); }

void Shell::FormClose() { Shutdown(session_).run(); }

} // namespace etb

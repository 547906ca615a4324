#pragma once
#include "session/Session.h"

#include <QString>

namespace etb {

// The main form's own handlers: the start-up as the form shows, the Kapat button, Shift+F9
// and the close with its hand-back to the host. The run keeps it as its own state (made on
// first use).
class Shell {
public:
    explicit Shell(Session& session);

    QString gParametreList;
    bool gGiris = false;

    void FormShow();
    void BtnKapatClick();
    void FormKeyDownShiftF9();
    // The close handler; runs its hand-back once per run however often it is called.
    void FormClose();

private:
    Session& session_;
    Services& s;
    SiteDriver& driver;
};

Shell& shell(Session& session);

} // namespace etb

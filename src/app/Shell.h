#pragma once
#include "session/Session.h"

#include <QString>

namespace etb {

// The main form's own handlers: the start-up as the form shows (StartUp), the Kapat button,
// Shift+F9 and the close with its hand-back to the host (Shutdown). The run keeps it as its
// own state (made on first use).
class Shell {
public:
    explicit Shell(Session& session);

    void FormShow();
    void BtnKapatClick();
    void FormKeyDownShiftF9();
    // The close handler; runs its hand-back once per run however often it is called.
    void FormClose();

private:
    // The arguments as the start-up received them, for Shift+F9.
    QString gParametreList;

    Session& session_;
    Services& s;
};

Shell& shell(Session& session);

} // namespace etb

// The session's view of the operations table: the running operation's row, the
// one-run-at-a-time rule and the Enter rule of the code fields.
#include "operations/Registry.h"
#include "session/Session.h"

namespace etb {

const OperationRow& Session::operation() const { return operationFor(cmd.keyword()); }

const PrologueVariant& Session::prologue() const { return operation().prologue; }

void Session::runOperation(const OperationRow& op) {
    if (operationRunning_ || !op.run)
        return;
    operationRunning_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{operationRunning_};
    op.run(*this);
}

LoginKind Session::loginKind() const { return loginKindFor(cmd.loginKind()); }

QString Session::enterButton(bool tcPage) const {
    if (operation().keyword != cmd.keyword())
        return {};   // an unknown keyword has no operation button
    // One operation is active at a time: its own button of that page, if the page has one.
    return tcPage ? operation().buttonTC : operation().button;
}

} // namespace etb

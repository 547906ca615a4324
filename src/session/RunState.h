#pragma once
#include "session/Session.h"

#include <QString>
#include <utility>

namespace etb {

// What every step of a run may read beyond the command line: the run's failure flag, the
// company and folders the start-up takes from the command line, and where the run stands. Each
// is changed through its own operation, by the part of the run that owns that moment.
class RunState {
public:
    // The run's failure flag: a load error, an alert, a wait that ran out or a dead browser
    // process sets it (through the run's failure road); the login clears it as it starts afresh.
    bool gHataOlustu() const { return failed_; }
    void markFailed() { failed_ = true; }
    void clearFailure() {
        failed_ = false;
        failureSaid_ = false;
    }
    // A failure that ended the run has been told to the person (its message shown).
    bool failureSaid() const { return failureSaid_; }
    void markFailureSaid() { failureSaid_ = true; }

    // The company key (argument 8; a batch's company while the batch is at it), the companies
    // of a batch (argument 12) and the data root (argument 9).
    const QString& gKlavuz() const { return klavuz_; }
    const QString& gKlavuzListesi() const { return klavuzListesi_; }
    const QString& gAnaDizin() const { return anaDizin_; }
    // The start-up takes them from the command line; a batch moves from company to company.
    void takeCommandLine(const CommandLine& cmd) {
        klavuz_ = cmd.klavuz();
        klavuzListesi_ = cmd.klavuzListesi();
        anaDizin_ = cmd.anaDizin();
    }
    void atCompany(const QString& klavuz) { klavuz_ = klavuz; }
    // The data root the run's files go under, where a run is made without a command line.
    void useDataRoot(const QString& root) { anaDizin_ = root; }

    // An operation's handler runs (its pumped waits let clicks and Enter through).
    bool operationRunning() const { return operationRunning_; }
    void operationStarts() { operationRunning_ = true; }
    void operationEnds() { operationRunning_ = false; }

    // The close has begun its hand-back (it runs once per run): false when it had already.
    bool closeHandled() const { return closeHandled_; }
    bool beginClose() { return !std::exchange(closeHandled_, true); }
    // The close has written the log (or will write none): later lines reach nobody.
    bool logHandedBack() const { return logHandedBack_; }
    void logGoesBack() { logHandedBack_ = true; }

    // The operation has handed its page to the person (a filled contract form, the merge page,
    // the plain login): from then on the run is the person's, and a browser process that dies
    // does not close the tool.
    bool pageHandedOver() const { return pageHandedOver_; }
    void handOverPage() { pageHandedOver_ = true; }

private:
    bool failed_ = false;
    bool failureSaid_ = false;
    QString klavuz_;
    QString klavuzListesi_;
    QString anaDizin_;
    bool operationRunning_ = false;
    bool closeHandled_ = false;
    bool logHandedBack_ = false;
    bool pageHandedOver_ = false;
};
inline RunState& runState(Session& session) { return session.state<RunState>(); }

} // namespace etb

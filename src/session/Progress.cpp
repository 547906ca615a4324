/*
 * Builds the batch and waiting texts, and ties RunProgress to the waiter: while a display exists,
 * long waits show the last stage with the seconds waited.
 */
#include "session/Progress.h"

#include "runtime/Waits.h"

namespace etb {

QString progressText(int place, int total, const QString& key) {
    return QStringLiteral("%1 / %2 — %3").arg(place).arg(total).arg(key);
}

QString waitingText(const QString& stage, qint64 elapsedMs) {
    // Whole seconds, rounded down: 12900 ms shows 12.
    return QStringLiteral("%1 (site bekleniyor: %2 sn)").arg(stage).arg(elapsedMs / 1000);
}

RunProgress::RunProgress(ProgressDisplay* display, Waiter& waiter) : display_(display), waiter_(waiter) {
    if (display_)
        waiter_.setLongWaitWatcher([this](qint64 elapsedMs) { display_->showProgress(waitingText(stage_, elapsedMs)); });
}

RunProgress::~RunProgress() {
    if (!display_)
        return;
    // The watcher captures this, so it is cleared before the object dies.
    waiter_.setLongWaitWatcher({});
    display_->hideProgress();
}

void RunProgress::stage(const QString& text) {
    stage_ = text;
    if (display_)
        display_->showProgress(text);
}

} // namespace etb

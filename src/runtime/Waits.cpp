/*
 * Implements the pumped waits: each loop reads the injected tick source and turns the injected
 * pump, so events keep being handled while the tool waits. Elapsed time always comes from
 * tickDistance, so a wrap of the 32-bit counter does not break it. pr_SureBekle sleeps a fixed
 * time. flagWait ends in SilentAbort past its limit, while waitFor returns false. Both tell the
 * watcher of long waits.
 */
#include "runtime/Waits.h"

#include "runtime/Timing.h"

#include <algorithm>

namespace etb {

Q_LOGGING_CATEGORY(lcWaits, "etebligat.waits")

namespace {
// How long one turn of a flag wait may sleep: short enough to notice a page condition soon,
// long enough to cost nothing while the site is slow.
constexpr int kFlagTurnBlockMs = 20;

void reportTimeout(const QString& what, qint64 limit, qint64 elapsed) {
    qCWarning(lcWaits).noquote() << QStringLiteral("Wait ran out after %1 ms (budget %2 ms): %3")
                                        .arg(elapsed)
                                        .arg(limit)
                                        .arg(what.isEmpty() ? QStringLiteral("(unnamed wait)") : what);
}
} // namespace

qint64 tickDistance(qint32 a, qint32 b) {
    // Subtracting as unsigned wraps instead of overflowing: with a=5 and b=-16 (0xFFFFFFF0 as a
    // tick) the result is 21.
    const qint32 diff = qint32(quint32(a) - quint32(b));
    return diff < 0 ? -qint64(diff) : qint64(diff);
}

void Waiter::pr_SureBekle(int ms) {
    const qint64 limit = scaled(ms);
    // pausing_ is nonzero only while an outer pr_SureBekle is pumping further up the stack.
    if (pausing_ == 0)
        prescribed_ += limit;
    // The guard restores the depth even when a handler run by the pump throws, such as
    // SilentAbort.
    struct Pausing {
        int& depth;
        explicit Pausing(int& d) : depth(d) { ++depth; }
        ~Pausing() { --depth; }
    } pausing(pausing_);
    const qint32 start = now();
    qint64 elapsed = 0;
    do {
        const qint32 t = now();
        elapsed = tickDistance(start, t);
        // The +1 lets the last turn block just past the limit, since the loop ends only once
        // elapsed exceeds it: limit 100 and elapsed 100 give a 1 ms block.
        const qint64 left = limit - elapsed + 1;
        pump_.pumpOnce(int(std::clamp<qint64>(left, 0, 50)));
    } while (!(elapsed > limit));
}

void Waiter::flagWait(const QString& what, const std::function<bool()>& done, const std::function<void()>& onTimeout) {
    flagWaitFrom(now(), what, done, onTimeout);
}

void Waiter::flagWaitFrom(qint32 start, const QString& what, const std::function<bool()>& done,
                          const std::function<void()>& onTimeout) {
    const qint64 limit = scaled(Pause::WaitLimit);
    qint64 told = -1;
    do
        waitTurn(start, limit, onTimeout, what, told);
    while (!done());
}

bool Waiter::waitFor(const QString& what, int budgetMs, const std::function<bool()>& done) {
    return waitForFrom(now(), what, budgetMs, done);
}

bool Waiter::waitForFrom(qint32 start, const QString& what, int budgetMs, const std::function<bool()>& done) {
    const qint64 limit = scaled(budgetMs);
    qint64 told = -1;
    for (;;) {
        // Tested before the clock, so a condition met during the last pump still wins over the
        // budget.
        if (done())
            return true;
        const qint64 elapsed = tickDistance(start, now());
        if (elapsed > limit) {
            reportTimeout(what, limit, elapsed);
            return false;
        }
        tellLongWait(elapsed, told);
        pump_.pumpOnce(int(std::clamp<qint64>(limit - elapsed + 1, 0, kFlagTurnBlockMs)));
    }
}

void Waiter::tellLongWait(qint64 elapsed, qint64& told) {
    // Example: once told at 3000 ms, the watcher is told again no sooner than 4000 ms.
    if (!watcher_ || elapsed < scaled(Pause::LongWaitShown) || (told >= 0 && elapsed - told < 1000))
        return;
    told = elapsed;
    // A copy: the watcher may be replaced while it runs.
    const std::function<void(qint64)> watcher = watcher_;
    watcher(elapsed);
}

void Waiter::waitTurn(qint32 start, qint64 limit, const std::function<void()>& onTimeout, const QString& what,
                      qint64& told) {
    // The time read here, before the pump, judges the limit, and the caller tests done() after
    // this turn.
    const qint32 turn = now();
    tellLongWait(tickDistance(start, turn), told);
    pump_.pumpOnce(int(std::clamp<qint64>(limit - tickDistance(start, turn) + 1, 0, kFlagTurnBlockMs)));
    if (tickDistance(start, turn) > limit) {
        reportTimeout(what, limit, tickDistance(start, turn));
        onTimeout();
        // Reached only when onTimeout returns instead of ending the operation itself.
        throw SilentAbort{};
    }
}

} // namespace etb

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
    const qint32 diff = qint32(quint32(a) - quint32(b));
    return diff < 0 ? -qint64(diff) : qint64(diff);
}

void Waiter::pr_SureBekle(int ms) {
    const qint64 limit = scaled(ms);
    if (pausing_ == 0)
        prescribed_ += limit;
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
        const qint64 left = limit - elapsed + 1;
        pump_.pumpOnce(int(std::clamp<qint64>(left, 0, 50)));
    } while (!(elapsed > limit));
}

void Waiter::flagWait(qint32& sure, qint32& sure2, const std::function<bool()>& done,
                      const std::function<void()>& onTimeout, const QString& what) {
    sure = now();
    flagWaitFrom(sure, sure2, done, onTimeout, what);
}

void Waiter::flagWaitFrom(qint32& sure, qint32& sure2, const std::function<bool()>& done,
                          const std::function<void()>& onTimeout, const QString& what) {
    const qint64 limit = scaled(Pause::WaitLimit);
    do
        waitTurn(sure, sure2, limit, onTimeout, what);
    while (!done());
}

void Waiter::whileWait(qint32& sure, qint32& sure2, const std::function<bool()>& keepWaiting,
                       const std::function<void()>& onTimeout, const QString& what) {
    const qint64 limit = scaled(Pause::WaitLimit);
    while (keepWaiting())
        waitTurn(sure, sure2, limit, onTimeout, what);
}

bool Waiter::waitFor(const QString& what, int budgetMs, const std::function<bool()>& done) {
    return waitForFrom(now(), what, budgetMs, done);
}

bool Waiter::waitForFrom(qint32 start, const QString& what, int budgetMs, const std::function<bool()>& done) {
    const qint64 limit = scaled(budgetMs);
    for (;;) {
        if (done())
            return true;
        const qint64 elapsed = tickDistance(start, now());
        if (elapsed > limit) {
            reportTimeout(what, limit, elapsed);
            return false;
        }
        pump_.pumpOnce(int(std::clamp<qint64>(limit - elapsed + 1, 0, kFlagTurnBlockMs)));
    }
}

void Waiter::waitTurn(qint32& sure, qint32& sure2, qint64 limit, const std::function<void()>& onTimeout,
                      const QString& what) {
    sure2 = now();
    pump_.pumpOnce(int(std::clamp<qint64>(limit - tickDistance(sure, sure2) + 1, 0, kFlagTurnBlockMs)));
    if (tickDistance(sure, sure2) > limit) {
        reportTimeout(what, limit, tickDistance(sure, sure2));
        onTimeout();
        throw SilentAbort{};
    }
}

} // namespace etb

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace etb::test {

namespace {

// One short turn of the event loop with a pause after it: the browser's own threads get
// their time, and input typed into a view reaches its page (a turn that blocks until the
// next event kept the keys of a QWebEngineView from arriving).
void turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
}

} // namespace

::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << what << ": not seen within " << timeoutMs << " ms (waited "
                                                 << clock.elapsed() << " ms)";
        turn();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult nothingHappensWithin(int ms, const std::string& what, const std::function<bool()>& happened) {
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(ms);
    do {
        if (happened())
            return ::testing::AssertionFailure() << what << ": happened after " << clock.elapsed() << " ms of a " << ms
                                                 << " ms window in which it must not";
        turn();
    } while (!deadline.hasExpired());
    if (happened())
        return ::testing::AssertionFailure() << what << ": happened at the end of a " << ms
                                             << " ms window in which it must not";
    return ::testing::AssertionSuccess();
}

void nothingHappensWithin(int ms, const std::string& what) {
    (void)what;
    QDeadlineTimer deadline(ms);
    do
        turn();
    while (!deadline.hasExpired());
}

} // namespace etb::test

#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace etb {

// The silent abort: ends the running operation without a further message. Caught at every
// event-handler boundary (Session::guard); it never crosses Qt's event loop.
struct SilentAbort {};

// The millisecond tick counter (32-bit, wraps like the system's).
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual quint32 tickCount() = 0;
};

// One turn of the message pump: handle what is pending, blocking at most maxBlockMs for
// something to happen (so a long wait costs no processor time).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pumpOnce(int maxBlockMs) = 0;
};

// The tool's diagnostic output about waits: a wait that ran out says there what it awaited.
Q_DECLARE_LOGGING_CATEGORY(lcWaits)

// |a - b| with the difference taken as a 32-bit signed value, as the wait clock compares.
qint64 tickDistance(qint32 a, qint32 b);

// The pumped waits. Times given here are the unscaled values of Timing.h; the waiter scales.
class Waiter {
public:
    Waiter(TickSource& ticks, EventPump& pump) : ticks_(ticks), pump_(pump) {}

    qint32 now() { return qint32(ticks_.tickCount()); }
    void pumpOnce(int maxBlockMs = 0) { pump_.pumpOnce(maxBlockMs); }

    // Waits strictly more than ms (scaled) while pumping; the pump runs at least once.
    void pr_SureBekle(int ms);
    // The prescribed pauses asked of pr_SureBekle so far, scaled (ms): what a measured run's
    // wall time is set beside. A pause asked while another one pumps (a handler run by its
    // pump) overlaps it in time and is not added.
    qint64 prescribedPauseMs() const { return prescribed_; }

    // Told, about once a second, how long the wait for the site under way (a flag wait or a
    // bounded wait) has run, once it has run longer than LongWaitShown (scaled): what the person
    // sees of a long wait. None: nobody is told.
    void setLongWaitWatcher(std::function<void(qint64 elapsedMs)> watcher) { watcher_ = std::move(watcher); }

    // The flag wait, from now: each turn pumps once; if more than the limit (scaled 60000) has
    // passed, onTimeout runs (which must end with the silent abort; if it returns, SilentAbort
    // is thrown here); then done() is tested.
    // `what` names the caller and what it awaits; a time-out writes it, with the budget, to
    // the diagnostic output (lcWaits) before onTimeout runs.
    void flagWait(const QString& what, const std::function<bool()>& done, const std::function<void()>& onTimeout);
    // The same from a start taken earlier (the shared start of a menu step's waits).
    void flagWaitFrom(qint32 start, const QString& what, const std::function<bool()>& done,
                      const std::function<void()>& onTimeout);

    // The wait that does not abort: pumps until done() holds or the budget (an unscaled pause
    // or limit of Timing.h) has passed since start. done() is tested before the first turn, so
    // a condition that already holds costs no pump. True when it held; false when the budget ran
    // out, after writing `what` (the caller and what it awaited) and the budget to the
    // diagnostic output. The caller says the failure aloud (its log line, its message).
    bool waitFor(const QString& what, int budgetMs, const std::function<bool()>& done);
    // The same from a start taken earlier (a budget shared by several steps).
    bool waitForFrom(qint32 start, const QString& what, int budgetMs, const std::function<bool()>& done);

private:
    // One turn of a flag wait: pump once, and past the limit the time-out (its diagnostic line,
    // onTimeout, the silent abort).
    void waitTurn(qint32 start, qint64 limit, const std::function<void()>& onTimeout, const QString& what, qint64& told);
    // Tells the watcher, at most once a second, of a wait that has run long (told: the elapsed
    // time last told, -1 before).
    void tellLongWait(qint64 elapsed, qint64& told);

    TickSource& ticks_;
    EventPump& pump_;
    qint64 prescribed_ = 0;
    std::function<void(qint64)> watcher_;
    int pausing_ = 0;
};

} // namespace etb

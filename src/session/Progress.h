#pragma once
#include <QString>
#include <QtGlobal>

namespace etb {

// A small window that shows how far a long batch has come while the main form is hidden, so
// the person sees the tool working. It takes no focus and goes with the tool. The widget side
// (ProgressWindow) implements it; tests may use a fake.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void showProgress(const QString& text) = 0;
    virtual void hideProgress() = 0;
};

// "3 / 120 — 00123": the company's place in the batch, the batch's size and its key.
QString progressText(int place, int total, const QString& key);
// A stage of a run while the site is awaited for a while: "<stage> (site bekleniyor: 12 sn)".
QString waitingText(const QString& stage, qint64 elapsedMs);

class Waiter;

// Shows what a long run is doing for as long as it lives (nothing without a display): the stage
// set last and, once a wait for the site has run a few seconds, that it is waiting and for how
// long. The window is hidden however the run ends.
class RunProgress {
public:
    RunProgress(ProgressDisplay* display, Waiter& waiter);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void stage(const QString& text);
    void at(int place, int total, const QString& what) { stage(progressText(place, total, what)); }

private:
    ProgressDisplay* display_;
    Waiter& waiter_;
    QString stage_;
};

// Shows a batch's progress for as long as it lives (nothing without a display); the window
// is hidden however the batch ends.
class BatchProgress {
public:
    BatchProgress(ProgressDisplay* display, int total) : display_(display), total_(total) {}
    ~BatchProgress() {
        if (display_)
            display_->hideProgress();
    }
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void at(int place, const QString& key) {
        if (display_)
            display_->showProgress(progressText(place, total_, key));
    }

private:
    ProgressDisplay* display_;
    int total_;
};

} // namespace etb

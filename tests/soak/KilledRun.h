#pragma once
// A run of the tool killed as the task manager or a power cut would kill it, before the run a
// person starts again after the crash. The killed run is the real tool (its application, form,
// browsers and journal) in a process of its own, on the same host database, data folder,
// application data folder and training site as the run that follows; it is killed with SIGKILL
// a seeded number of milliseconds after its n-th log line (or after a quiet spell, when it logs
// fewer lines), wherever it is then.
//
// What the killed run logged is known from three witnesses: the lines it reported as it logged
// them (a pipe, read by the parent), its journal as the kill left it, and the host's log as the
// kill left it. Each must be the start of the longest one; the longest is what it logged.
#include <QStringList>

class ToolRun;
namespace etb {
class Control;
}

namespace soak {

// Where the first run is killed: `extraMs` (real milliseconds) after its `afterLine`-th log line,
// or after `quietMs` without a new line when it logs no more.
struct Kill {
    int afterLine = 1;
    int extraMs = 0;
    int quietMs = 10000;
};

struct KilledRun {
    bool killed = false;      // SIGKILL reached a live run
    bool endedFirst = false;  // the run ended by itself before its kill moment
    bool closed = false;      // it got as far as closing its form
    QStringList lines;        // what it logged (the longest witness)
    bool handsBack = false;   // its journal holds lines the host does not: the next run hands them back
    QString where;            // its last reported line before the kill, for the report
    QStringList broken;       // witnesses that disagree, or a run that could not be started
    QStringList evidenceBefore;  // the evidence folders standing before the run started again
    double seconds = 0;
};

// Starts the tool in a process of its own with these host arguments, types the captcha code it
// shows, presses `button` and kills it at `kill` (within `limitMs` real milliseconds at most).
KilledRun runAndKill(ToolRun& run, const QStringList& arguments, const etb::Control& button, const Kill& kill,
                     int limitMs);

} // namespace soak

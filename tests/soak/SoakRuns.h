#pragma once
// Each operation's main scenario run whole against the training site on a slow day: the site
// draws every delay from a seed (slowDay) and scales it (timeScale) as the tool scales its own
// pauses and limits (ETEBLIGAT_TIME_SCALE), and the run is judged by what it left behind.
//
//   right         the host database / data folder (or, for the forms left to the person, the
//                 forms the site holds) hold exactly the expected result
//   failed aloud  not right, and the tool showed a failure message and a log line names what
//                 it awaited (a wait's diagnostic "Wait ran out …", "Beklenen öğe sayfada
//                 belirmedi: …", "… beklenen sürede …")
//   silent wrong  anything else: a wrong or missing result without a word
#include "KilledRun.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace soak {

enum class Outcome { Right, FailedAloud, SilentWrong };
const char* outcomeName(Outcome outcome);

// How a run is paced: the seed and the largest draw of the site's slow day, and the one time
// scale of the tool and the site. With a fault rate the site has a fault day as well, seeded
// from the same seed, and the run is held to what must hold on any day (see RunResult::broken):
// a run that breaks one of those is silent wrong, and one that fails aloud must also have left
// its evidence.
struct Pace {
    quint32 seed = 1;
    int maxMs = 10000;
    double scale = 0.2;
    std::optional<double> faultRate;
    // A run killed first, at this moment, on the same host database, data folder, application
    // data folder and site state; the run judged is the one started again after it. Its lines
    // count as the run's: the host must hold them once, in order, before the new run's.
    std::optional<Kill> kill;
};

struct RunResult {
    Outcome outcome = Outcome::SilentWrong;
    double seconds = 0;
    QStringList wrong;     // how the result differs from the expected one (empty when right)
    QStringList messages;  // failure messages the tool showed
    QStringList awaited;   // log lines naming what was awaited
    QStringList diagnostics;  // the waits that ran out (diagnostic output), for following a run up
    int delays = 0;        // delays the site applied (its "delay" events)

    // ---- on a fault day ----
    QStringList faults;    // the faults the site applied ("point kind")
    QStringList broken;    // what must hold on any day and did not: a partial PDF under a final
                           // name, another figure in kdvy, a plate under another company's
                           // folder, a credential in a file, a journal left after the hand-back,
                           // a logged line the host does not hold once and in order
    int logLost = 0;       // lines of the run's log the host does not hold
    int logTwice = 0;      // lines the host holds more often than the run logged them
    bool evidence = false; // an evidence folder was written
    QStringList log;       // the run's log as it stood at the end
    double pausesSeconds = 0;  // the pauses the tool prescribed
    double delaySeconds = 0;   // the delays the site drew and applied

    // ---- with a kill ----
    bool killed = false;     // a first run was killed before this one
    QString killNote;        // where it was killed, or why it was not
};

struct Operation {
    QString name;
    std::function<RunResult(const Pace&)> run;
    int lines = 10;   // about how many lines a run logs up to its end (where kills are drawn)
};

// The e-notification check (three notifications), the POS query, the tax plate batch (three
// companies, two with plates), the three contract forms, the SGK merge up to the taxpayer pick.
QVector<Operation> operations();

// Starts collecting the tool's diagnostic lines about waits (once per process).
void installWaitDiagnostics();

} // namespace soak
